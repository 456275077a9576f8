// Voice start and the small list operations the play, update and stop code
// share: a raw 480-byte block from the sound heap becomes a started voice with
// its three lists empty and bound to the manager's heap; nodes are erased and
// instance nodes released (engine sound stopped by its stop kind, block
// freed); a voice's instances of a category are counted and its parameters
// read.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

void init_list(uint8_t* base, uint32_t list) {
  auto& l = guest::at<sm::SoundList>(base, list);
  sm::make_list_empty(l, list);
  l.heap = 0;
}

uint32_t audio_system(const uint8_t* base) { return guest::load_u32(base, sm::kAudioSystemWord); }

}  // namespace

// Voice start: r3 = the new SoundVoice block, r4 = address of a word that
// holds the event definition, r5 = the handle. Empties and binds the
// instance, parameter and timed-start lists, stores the definition and the
// handle and writes the presets. r3 = the voice.
PPC_FUNC_IMPL(__imp__sub_82662058) {
  const uint32_t voice = r32(ctx.r3), definition_word = r32(ctx.r4), handle = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t instances = voice + offsetof(sm::SoundVoice, instances);
  const uint32_t params = voice + offsetof(sm::SoundVoice, params);
  const uint32_t timed = voice + offsetof(sm::SoundVoice, timed_starts);
  for (uint32_t list : {instances, params, timed}) init_list(base, list);
  ctx.r3 = instances;
  sub_82663108(ctx, base);
  ctx.r3 = params;
  sub_82663188(ctx, base);
  ctx.r3 = timed;
  sub_82663188(ctx, base);
  auto& v = sm::voice_at(base, voice);
  v.definition = guest::load_u32(base, definition_word);
  v.handle = handle;
  ctx.r3 = voice;
  sub_82662168(ctx, base);
  const uint32_t heap = guest::load_u32(base, sm::kSoundManagerWord) + sm::kSoundHeapOffset;
  v.instances.heap = heap;
  v.params.heap = heap;
  v.timed_starts.heap = heap;
  ctx.r3 = voice;
}

// Erase a node: r3 = address that receives the following node, r4 = the
// SoundList, r5 = the node. Unlinks the node, releases it as an instance node
// and decrements the count.
PPC_FUNC_IMPL(__imp__sub_826630B0) {
  const uint32_t out = r32(ctx.r3), list = r32(ctx.r4), node = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x60);
  auto& n = guest::at<sm::SoundNode>(base, node);
  const uint32_t next = n.next, prev = n.prev;
  guest::at<sm::SoundNode>(base, prev).next = next;
  guest::at<sm::SoundNode>(base, next).prev = prev;
  ctx.r3 = list + offsetof(sm::SoundList, heap);
  ctx.r4 = node;
  sub_82663218(ctx, base);
  guest::store_u32(base, out, next);
  auto& l = guest::at<sm::SoundList>(base, list);
  l.count = l.count - 1;
}

// Release an instance node: r3 = address of the list's heap word, r4 = the
// SoundInstance (0 does nothing). An engine sound not stopped yet is stopped
// by its stop kind (0: the engine's stop, 2: the audio system's stop, 1 and
// 3: nothing); the block goes back to the heap when the list has one.
PPC_FUNC_IMPL(__imp__sub_82663218) {
  const uint32_t heap_word = r32(ctx.r3), node = r32(ctx.r4);
  if (node == 0) return;
  guest::Frame frame(ctx, base, 0x60);
  auto& instance = guest::at<sm::SoundInstance>(base, node);
  if (instance.stop_issued == 0) {
    ctx.r3 = node;
    sub_82668DE0(ctx, base);
    const uint32_t kind = r32(ctx.r3);
    const uint32_t audio = audio_system(base);
    if (kind == 0 || kind == 2) {
      ctx.r3 = kind == 0 ? guest::load_u32(base, audio + sm::kAudioEngineOffset) : audio;
      ctx.r4 = static_cast<uint32_t>(instance.engine_handle.get());
      ctx.r5 = 1;
      ctx.r6 = 3;
      if (kind == 0) {
        sub_827524D8(ctx, base);
      } else {
        sub_8274EB58(ctx, base);
      }
    }
  }
  if (guest::load_u32(base, heap_word) != 0) sm::free_heap_block(base, node);
}

// Count instances of a category: r3 = the voice, r4 = category id. r3 = the
// number of its instances whose sound entry has that category.
PPC_FUNC_IMPL(__imp__sub_82662B00) {
  const uint32_t voice = r32(ctx.r3), category = r32(ctx.r4);
  const uint32_t sentinel = voice + offsetof(sm::SoundVoice, instances) + 8;
  uint32_t count = 0;
  for (uint32_t at = guest::load_u32(base, sentinel); at != sentinel && at != 0;
       at = guest::load_u32(base, at)) {
    const uint32_t entry = guest::at<sm::SoundInstance>(base, at).entry;
    if (guest::at<sm::SoundEntry>(base, entry).category == category) ++count;
  }
  ctx.r3 = count;
}

// Read a voice parameter: r3 = the voice, r4 = key. f1 = the value of the
// first parameter node with that key, else the default volume.
PPC_FUNC_IMPL(__imp__sub_82662F48) {
  const uint32_t voice = r32(ctx.r3), key = r32(ctx.r4);
  const uint32_t sentinel = voice + offsetof(sm::SoundVoice, params) + 8;
  for (uint32_t at = guest::load_u32(base, sentinel); at != sentinel && at != 0;
       at = guest::load_u32(base, at)) {
    const auto& p = guest::at<sm::SoundParam>(base, at);
    if (p.key == key) {
      ctx.f1 = p.value.get();
      return;
    }
  }
  ctx.f1 = guest::load_f32(base, sm::kDefaultVolume);
}
