// Play entries of the sound manager: a request names a sound event and gets
// the handle of a new SoundVoice, -1 when it is refused, or 0x80004005 when no
// voice could be made.
//
// Every entry runs the same path (play_sound_event): refuse when the manager
// is not ready or the event is -1, refuse a suppressed {event, key}, resolve
// the event to its cue, look the cue's definition up, take a 480-byte voice
// from the sound heap, start it, fill the entry's own fields, append it to the
// manager's voice list and hand out the next handle. The entries differ only
// in the registers they read and the voice fields they set. No lock is taken:
// play, stop and the voice update all run on the game's main thread.
#include "sound/sound_manager/sound_event_play.h"

#include "velra_pch.h"

namespace velra::game::sound_manager {

namespace {

using guest::r32;

// Frame of a play entry: the definition found by the lookup is kept in a
// stack word, whose address the voice start reads it through.
constexpr uint32_t kPlayFrame = 128;
constexpr uint32_t kDefinitionWord = 80;

// True when an entry of the suppression list names {event, key}.
bool suppressed(uint8_t* base, uint32_t event, uint32_t key) {
  for (uint32_t i = 0; i < kSoundSuppressCount; ++i) {
    const auto& entry =
        guest::at<SoundSuppressEntry>(base, kSoundSuppressList + i * sizeof(SoundSuppressEntry));
    if (entry.event_id == event && entry.key == key) return true;
  }
  return false;
}

void append_voice(uint8_t* base, uint32_t manager, uint32_t voice) {
  auto& list = manager_at(base, manager).voices;
  auto& node = voice_at(base, voice);
  const uint32_t sentinel = voice_list_sentinel(manager);
  const uint32_t tail = list.sentinel_prev;
  node.next = sentinel;
  node.prev = tail;
  guest::at<SoundNode>(base, tail).next = voice;
  list.sentinel_prev = voice;
  list.count = list.count + 1;
}

uint32_t take_handle(uint8_t* base, uint32_t manager) {
  auto& m = manager_at(base, manager);
  const uint32_t handle = m.handle_counter;
  const uint32_t next = handle + 1;
  m.handle_counter = next > kLastHandle ? 0u : next;
  return handle;
}

}  // namespace

uint32_t play_sound_event(PPCContext& ctx, uint8_t* base, const PlayRequest& request,
                          const std::function<void(SoundVoice&)>& fill) {
  const uint32_t manager = request.manager;
  if (manager_at(base, manager).ready == 0u) return kNoSound;
  uint32_t event = request.event;
  if (event == kNoEvent) return kNoSound;
  if (request.suppressible && suppressed(base, event, request.key)) event = kNoEvent;

  uint32_t cue = event;
  if (request.resolve) {
    ctx.r3 = event;
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(request.variant);
    sub_826632E8(ctx, base);
    cue = r32(ctx.r3);
  }

  guest::Frame frame(ctx, base, kPlayFrame);
  const uint32_t definition_word = frame.local(kDefinitionWord);
  ctx.r3 = cue;
  sub_82668F58(ctx, base);
  const uint32_t definition = r32(ctx.r3);
  guest::store_u32(base, definition_word, definition);
  if (definition == 0) return kNoSound;

  ctx.r3 = manager + kSoundHeapOffset;
  ctx.r4 = kVoiceBlockSize;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  const uint32_t block = r32(ctx.r3);
  if (block == 0) return kNoVoice;

  ctx.r3 = block;
  ctx.r4 = definition_word;
  ctx.r5 = manager_at(base, manager).handle_counter.get();
  sub_82662058(ctx, base);
  const uint32_t voice = r32(ctx.r3);
  if (voice == 0) return kNoVoice;

  auto& v = voice_at(base, voice);
  v.cue = static_cast<int32_t>(cue);
  v.volume = request.volume;
  fill(v);
  const uint32_t stored = guest::load_u32(base, definition_word);
  v.definition = stored;
  v.script = stored;
  append_voice(base, manager, voice);
  return take_handle(base, manager);
}

namespace {

float default_volume(const uint8_t* base) { return guest::load_f32(base, kDefaultVolume); }

}  // namespace

// A handle, or -1 and 0x80004005 as the guest's sign-extended constants.
void set_play_result(PPCContext& ctx, uint32_t result) {
  ctx.r3 =
      result <= kLastHandle ? uint64_t{result} : guest::sign_extend(static_cast<int32_t>(result));
}

}  // namespace velra::game::sound_manager

using namespace velra::game::sound_manager;
using guest::r32;

// The game's common sound call: r3 = SoundManager, r4 = event id. The event
// is resolved with a random variant; the voice plays at the default volume and
// keeps running while the game is paused. r3 = handle, -1 or 0x80004005.
PPC_FUNC_IMPL(__imp__sub_82666EB0) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.volume = default_volume(base);
  set_play_result(
      ctx, play_sound_event(ctx, base, request, [](SoundVoice& v) { v.run_while_paused = 1u; }));
}

// Play with volume, key and engine word: r3 = manager, r4 = event id, r5 =
// key, r6 = engine word, r8 = resolve flag, r9 = variant, f1 = volume. A
// suppressed {event, key} is refused; with r8 = 0 the event is its own cue.
PPC_FUNC_IMPL(__imp__sub_826676A0) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.suppressible = true;
  request.key = r32(ctx.r5);
  request.resolve = r32(ctx.r8) != 0;
  request.variant = static_cast<int32_t>(r32(ctx.r9));
  request.volume = static_cast<float>(ctx.f1);
  const uint32_t key = request.key, engine_word = r32(ctx.r6);
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    v.key = static_cast<int32_t>(key);
                    v.engine_word = static_cast<int32_t>(engine_word);
                  }));
}

// Play with key and a parameter block: r3 = manager, r4 = event id, r5 = key,
// r6 = guest address of six floats copied word for word into voice +112 to
// +132 (both block flags set). Random variant, default volume.
PPC_FUNC_IMPL(__imp__sub_82667810) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.suppressible = true;
  request.key = r32(ctx.r5);
  request.volume = default_volume(base);
  const uint32_t key = request.key, block = r32(ctx.r6);
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    v.key = static_cast<int32_t>(key);
                    v.words108[0] = 1u;
                    for (uint32_t i = 0; i < 6; ++i)
                      v.words108[1 + i] = guest::load_u32(base, block + 4 * i);
                    v.words108[7] = 1u;
                  }));
}

// Play with key and two caller words: r3 = manager, r4 = event id, r5 = key,
// r6 = engine word (+52), r7 = word kept at +140, r9 = resolve flag, r10 =
// variant. Default volume.
PPC_FUNC_IMPL(__imp__sub_82667998) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.suppressible = true;
  request.key = r32(ctx.r5);
  request.resolve = r32(ctx.r9) != 0;
  request.variant = static_cast<int32_t>(r32(ctx.r10));
  request.volume = default_volume(base);
  const uint32_t key = request.key, engine_word = r32(ctx.r6), word140 = r32(ctx.r7);
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    v.key = static_cast<int32_t>(key);
                    v.engine_word = static_cast<int32_t>(engine_word);
                    v.words108[8] = word140;
                  }));
}

// Play at volume f1: r3 = manager, r4 = event id. Random variant.
PPC_FUNC_IMPL(__imp__sub_82666DA0) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.volume = static_cast<float>(ctx.f1);
  set_play_result(ctx, play_sound_event(ctx, base, request, [](SoundVoice&) {}));
}

// Play once: r3 = manager, r4 = event id, at the default volume. The variant is
// chosen first; the cue is refused while a voice of the manager already plays
// its definition, so a sound started this way never overlaps itself.
PPC_FUNC_IMPL(__imp__sub_82667130) {
  const uint32_t manager = r32(ctx.r3);
  const uint32_t event = r32(ctx.r4);
  ctx.r3 = event;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(-1);
  sub_826632E8(ctx, base);
  const uint32_t cue = r32(ctx.r3);
  if (manager_at(base, manager).ready == 0u || cue == kNoEvent) {
    set_play_result(ctx, kNoSound);
    return;
  }
  ctx.r3 = cue;
  sub_82668F58(ctx, base);
  const uint32_t definition = r32(ctx.r3);
  bool playing = definition == 0;
  for_each_node(base, manager + offsetof(SoundManager, voices), [&](uint32_t voice) {
    if (voice_at(base, voice).definition == definition) playing = true;
    return !playing;
  });
  if (playing) {
    set_play_result(ctx, kNoSound);
    return;
  }
  PlayRequest request{manager, cue};
  request.resolve = false;
  request.volume = default_volume(base);
  set_play_result(ctx, play_sound_event(ctx, base, request, [](SoundVoice&) {}));
}

// Play with an engine word: r3 = manager, r4 = event id, r5 = engine word
// (+52), f1 = volume. Random variant.
PPC_FUNC_IMPL(__imp__sub_82667290) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.volume = static_cast<float>(ctx.f1);
  const uint32_t engine_word = r32(ctx.r5);
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    v.engine_word = static_cast<int32_t>(engine_word);
                  }));
}

// Play with a key: r3 = manager, r4 = event id, r5 = key (+96), f1 = volume.
// A suppressed {event, key} is refused; random variant.
PPC_FUNC_IMPL(__imp__sub_826673A8) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.suppressible = true;
  request.key = r32(ctx.r5);
  request.volume = static_cast<float>(ctx.f1);
  const uint32_t key = request.key;
  set_play_result(ctx, play_sound_event(ctx, base, request,
                                        [&](SoundVoice& v) { v.key = static_cast<int32_t>(key); }));
}
