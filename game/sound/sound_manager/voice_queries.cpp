// Queries and setters over the sound manager's voice list: how many voices of
// an event are playing, how many voices there are, how many engine sounds of
// the busy categories one key has, the two vectors of an event's instances,
// and the level of one instance handed to the audio layer. None of them
// changes the list.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

// Calls visit for every voice of the manager's list in list order.
template <typename Visit>
void for_each_voice(uint8_t* base, Visit&& visit) {
  const uint32_t sentinel = voice_list_sentinel(guest::load_u32(base, kSoundManagerWord));
  for (uint32_t voice = guest::load_u32(base, sentinel); in_list(voice, sentinel);
       voice = guest::load_u32(base, voice)) {
    visit(voice);
  }
}

// The definition the voices of an event carry (looked up for -2 too, whose
// voices all match whatever it gives).
uint32_t event_definition(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = event;
  sub_82668F58(ctx, base);
  return r32(ctx.r3);
}

bool voice_of_event(uint8_t* base, uint32_t voice, uint32_t definition, uint32_t event) {
  return voice_at(base, voice).definition == definition || event == kEveryEvent;
}

// Stores v1 at +16 and v2 at +32 of every instance of the voices of an event
// (-1 = none, -2 = every voice) whose key is `key` (-1 = every key).
void set_instance_vectors(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t key,
                          bool by_key) {
  if (event == kNoEvent) return;
  const auto first = ctx.v[1], second = ctx.v[2];
  guest::Frame frame(ctx, base, 160);
  guest::store_v128(base, frame.local(80), first);
  guest::store_v128(base, frame.local(96), second);
  const uint32_t definition = event_definition(ctx, base, event);
  for_each_voice(base, [&](uint32_t voice) {
    if (!voice_of_event(base, voice, definition, event)) return;
    if (by_key && static_cast<uint32_t>(voice_at(base, voice).key.get()) != key &&
        key != kEveryKey) {
      return;
    }
    const uint32_t sentinel = voice + offsetof(SoundVoice, instances) + 8;
    for (uint32_t node = guest::load_u32(base, sentinel); in_list(node, sentinel);
         node = guest::load_u32(base, node)) {
      guest::copy_guest(base, node + offsetof(SoundInstance, position), frame.local(80), 16);
      guest::copy_guest(base, node + offsetof(SoundInstance, second), frame.local(96), 16);
    }
  });
}

}  // namespace

// Voices of event r3: r3 = the number of voices whose event definition is the
// event's own (a cue resolved to another definition is not counted), every
// voice for -2, 0 for -1 (no lookup).
PPC_FUNC_IMPL(__imp__sub_826696D0) {
  const uint32_t event = r32(ctx.r3);
  if (event == kNoEvent) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t definition = event_definition(ctx, base, event);
  uint32_t count = 0;
  for_each_voice(base, [&](uint32_t voice) {
    if (voice_of_event(base, voice, definition, event)) ++count;
  });
  ctx.r3 = count;
}

// Number of voices in the voice list, counted by walking it.
PPC_FUNC_IMPL(__imp__sub_82669650) {
  uint32_t count = 0;
  for_each_voice(base, [&](uint32_t) { ++count; });
  ctx.r3 = count;
}

// Engine sounds of key r3 (-1 = every key) in the categories 3, 4, 5 and 6,
// summed.
PPC_FUNC_IMPL(__imp__sub_82669AE8) {
  const uint32_t key = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  uint32_t sum = 0;
  for (uint32_t category = 3; category <= 6; ++category) {
    ctx.r3 = key;
    ctx.r4 = category;
    sub_826699B8(ctx, base);
    sum += r32(ctx.r3);
  }
  ctx.r3 = sum;
}

// Vectors of an event's sounds: r3 = event id (-2 = every voice), v1 is
// stored at +16 and v2 at +32 of every instance of its voices.
PPC_FUNC_IMPL(__imp__sub_826693D0) { set_instance_vectors(ctx, base, r32(ctx.r3), 0, false); }

// The same for the voices of key r4 only (-1 = every key).
PPC_FUNC_IMPL(__imp__sub_82669500) {
  set_instance_vectors(ctx, base, r32(ctx.r3), r32(ctx.r4), true);
}

// Level of one engine sound: r3 = SoundInstance, r5 = word passed on (r8),
// f1 = factor F. The audio engine's level of the instance's sound is set to
// instance factor x entry factor x category factor x F, each product rounded
// to single; f0 carries the product before F.
PPC_FUNC_IMPL(__imp__sub_82668338) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t word = r32(ctx.r5);
  const auto factor = static_cast<float>(ctx.f1);
  const auto& node = guest::at<SoundInstance>(base, instance);
  const auto& entry = guest::at<SoundEntry>(base, node.entry);
  guest::Frame frame(ctx, base, 128);
  ctx.r3 = guest::load_u32(base, kCategoryDescriptor);
  ctx.r4 = entry.category.get();
  sub_82661A20(ctx, base);
  const uint32_t category = r32(ctx.r3);
  const float c = category != 0 ? guest::at<SoundCategory>(base, category).factor.get()
                                : guest::load_f32(base, kVoiceValuePreset);
  const float a = node.factor.get() * entry.factor.get();
  const float b = a * c;
  const float f = b * factor;
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, kAudioObjectWord) + kAudioEngineOffset);
  ctx.r4 = static_cast<uint32_t>(node.engine_handle.get());
  ctx.r5 = 1;
  ctx.r6 = 3;
  ctx.r8 = word;
  ctx.f0 = b;
  ctx.f1 = f;
  sub_827528B8(ctx, base);
}
