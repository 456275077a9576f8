// The sound manager's per-frame voice update and the release of a voice.
//
// Every frame each live voice has its engine sounds updated, its script run
// and its timed starts served; then the voices that are finished, and those
// whose removal countdown has run out, leave the voice list and give their
// block back to the sound heap. This is the only place voices leave the list.
// No lock is taken: play, stop and update all run on the game's main thread.
#include "core/engine_heap/engine_heap.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kLastOpcode = 32;  // opcodes above it end a script

// Runs step on every voice whose script has not ended, reading each voice's
// end flag and next word when the walk reaches it.
void for_each_live_voice(PPCContext& ctx, uint8_t* base, uint32_t manager, PPCFunc* step,
                         uint32_t r4) {
  const uint32_t sentinel = voice_list_sentinel(manager);
  for (uint32_t voice = guest::load_u32(base, sentinel); in_list(voice, sentinel);
       voice = guest::load_u32(base, voice)) {
    if (voice_at(base, voice).script_end != 0u) continue;
    ctx.r3 = voice;
    ctx.r4 = r4;
    step(ctx, base);
  }
}

bool has_command(const uint8_t* base, const SoundVoice& v) {
  const uint32_t position = v.script;
  return position != 0 && guest::load_u16(base, position + 2) <= kLastOpcode;
}

// Pass 4's rule: a voice whose wait has run out leaves when its script has
// ended, or when it has no further command and no engine sound left.
bool finished(const uint8_t* base, const SoundVoice& v, float threshold) {
  if (!(v.wait_time.get() < threshold)) return false;
  if (v.script_end == 1u) return true;
  return !has_command(base, v) && v.instances.count == 0u;
}

// Unlinks `voice`, releases it and returns the node that followed it.
uint32_t remove_voice(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t voice) {
  return erase_list_node(ctx, base, manager + offsetof(SoundManager, voices), voice, sub_826681F8);
}

template <typename Rule>
void remove_voices_where(PPCContext& ctx, uint8_t* base, uint32_t manager, Rule&& remove) {
  const uint32_t sentinel = voice_list_sentinel(manager);
  uint32_t voice = guest::load_u32(base, sentinel);
  while (in_list(voice, sentinel)) {
    voice = remove(voice_at(base, voice)) ? remove_voice(ctx, base, manager, voice)
                                          : guest::load_u32(base, voice);
  }
}

}  // namespace

// Frame update of the voices: r3 = SoundManager. Nothing happens while its
// update enable (+656) is 0. Otherwise, for the voices whose script has not
// ended: the instance update, then the script runner with the command-handler
// table (+520), then the timed starts, each as one pass over the list. Then
// finished voices are removed, and finally every removal countdown (+100) is
// served: 0 removes the voice, a positive one counts down, -1 waits for ever.
PPC_FUNC_IMPL(__imp__sub_82666B10) {
  const uint32_t manager = r32(ctx.r3);
  if (manager_at(base, manager).update_enable == 0u) return;
  guest::Frame frame(ctx, base, 128);
  for_each_live_voice(ctx, base, manager, sub_82662240, 0);
  const uint32_t handlers = manager + offsetof(SoundManager, handlers);
  for_each_live_voice(ctx, base, manager, sub_826624B8, handlers);
  for_each_live_voice(ctx, base, manager, sub_826625E0, 0);

  const float threshold = guest::load_f32(base, kVoiceValuePreset);
  remove_voices_where(ctx, base, manager,
                      [&](const SoundVoice& v) { return finished(base, v, threshold); });
  remove_voices_where(ctx, base, manager, [](SoundVoice& v) {
    const int32_t countdown = v.removal_countdown;
    if (countdown == 0) return true;
    if (countdown > 0) v.removal_countdown = countdown - 1;
    return false;
  });
}

// Release of an unlinked voice: r3 = guest address of the owning heap word,
// r4 = the voice (0: nothing). Its instances are released (engine sounds
// stopped, blocks freed), its parameter and timed-start nodes freed, and its
// own block is given back when the heap word is set and the block is in use.
PPC_FUNC_IMPL(__imp__sub_826681F8) {
  const uint32_t heap_word = r32(ctx.r3);
  const uint32_t voice = r32(ctx.r4);
  if (voice == 0) return;
  guest::Frame frame(ctx, base, 112);
  ctx.r3 = voice + offsetof(SoundVoice, instances);
  sub_82663108(ctx, base);
  ctx.r3 = voice + offsetof(SoundVoice, params);
  sub_82663188(ctx, base);
  ctx.r3 = voice + offsetof(SoundVoice, timed_starts);
  sub_82663188(ctx, base);
  if (guest::load_u32(base, heap_word) != 0) velra::game::engine_heap_release(base, voice);
}
