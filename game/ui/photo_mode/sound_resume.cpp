// The game's sound coming back after a pause: the photo capture, game-flow
// transitions and timed waits of the vacation screens silence the sound by
// marking the audio device paused and pausing its two cue categories; this
// undoes both and puts the device's level back on its four effect-path voices.
#include "core/engine_audio/audio_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;

constexpr uint32_t kCategoryNames[2] = {0x823E95A0, 0x823E95A4};
constexpr uint32_t kFindCategory = 10;   // r4 = name, returns the handle
constexpr uint32_t kPauseCategory = 13;  // r4 = handle, r5 = 1 pause / 0 resume

}  // namespace

// Resumes the game's sound: clears the device's paused word (+16), resumes
// both cue categories by name on the cue engine and reapplies the device
// level (+452) to the effect-path voices. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_824FFF78) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t device = kAudioDevicePointer(base);
  guest::store_u32(base, device + offsetof(AudioDevice, paused), 0);
  for (uint32_t name : kCategoryNames) {
    uint32_t engine = kCueEngine(base);
    ctx.r3 = engine;
    ctx.r4 = name;
    guest::call_table_slot(ctx, base, guest::load_u32(base, engine), kFindCategory);
    const uint64_t category = ctx.r3;
    engine = kCueEngine(base);
    ctx.r3 = engine;
    ctx.r4 = category;
    ctx.r5 = 0;
    guest::call_table_slot(ctx, base, guest::load_u32(base, engine), kPauseCategory);
  }
  ctx.r3 = device;
  sub_8273B178(ctx, base);
}
