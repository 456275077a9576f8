// The ambient sounds of a location over their rows.
#include "scene/location_scenes/ambient_sounds.h"

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Starts the row's events one after another through a single indirect call, unless the row asks
// for the running check and that check passes. The object in r3 is read first because the loop
// reuses the register.
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kStartEvent = 0x82667B00;
constexpr uint32_t kVoiceWord = 10;  // read through r9
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kRunningCode = 0x82E2DDD0;

}  // namespace

void ambient_sounds(PPCContext& ctx, uint8_t* base, const AmbientSoundsRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  if (row.unless_running && guest::load_u8(base, kModeByte) == 1 &&
      guest::load_u32(base, object + 32) == guest::load_u32(base, kRunningCode)) {
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t word = frame.local(0x50);
  for (uint32_t k = 0; k < row.count; ++k) {
    // The word sits in this function's guest frame and r9 carries its address, so it is written
    // again before each start: a callee that changes it cannot affect the next event.
    guest::store_u32(base, word, kVoiceWord);
    ctx.r3 = guest::load_u32(base, kSoundManager);
    ctx.r4 = 0;
    ctx.r5 = guest::load_u32(base, row.events + 4 * k);
    ctx.r6 = guest::sign_extend(-2);
    ctx.r7 = guest::sign_extend(-1);
    ctx.r8 = guest::sign_extend(-2);
    ctx.r9 = word;
    guest::call_indirect(ctx, base, kStartEvent);
  }
}

}  // namespace velra::game::location_scenes
