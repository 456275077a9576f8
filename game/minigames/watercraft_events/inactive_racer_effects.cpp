// The effect stage of a racer that is not taking part this frame: the pose
// stage does not run for it, so this one reloads an expired side countdown
// and moves the reference position of the distance sum to where the racer
// stands. Nothing changes while the game is paused.
#include "minigames/watercraft_events/effect_math.h"
#include "minigames/watercraft_events/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::effect_math;

namespace {

constexpr uint32_t kSlowDisplaySpeed = 0x82064494;
constexpr uint32_t kRatioOffset = 0x821CE7D4;
constexpr int32_t kSlowReload = 21;

}  // namespace

// r3 = the racer's effect record.
PPC_FUNC_IMPL(__imp__sub_8264D5D8) {
  if (kPauseByte(base) != 0) return;
  const uint32_t record = guest::r32(ctx.r3);
  JetRacerEffects& r = racer_effects(base, record);
  // The first side whose countdown has run out while its probe is not above
  // the water sets both countdowns: 21 for a slow racer, else the ticks of
  // the camera distance over the speed.
  for (uint32_t side = 0; side < 2; ++side) {
    if (r.countdown[side] > 0 || r.strips[0].probe_a.above[side] != 0) continue;
    int32_t reload = kSlowReload;
    if (!(r.display_speed < k(base, kSlowDisplaySpeed))) {
      const float ratio = f(f(r.camera_distance / r.speed) + k(base, kRatioOffset));
      reload = guest::to_s32(f(k(base, kTicksPerStep) * ratio));
    }
    r.countdown[0] = static_cast<int16_t>(reload);
    r.countdown[1] = static_cast<int16_t>(reload);
    break;
  }
  guest::copy_guest(base, record + offsetof(JetRacerEffects, reference), r.position_address, 16);
}
