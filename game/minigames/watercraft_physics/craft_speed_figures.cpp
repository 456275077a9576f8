// The speed figures of a craft, formed from its velocity after each physics
// pass: the unit direction of motion, the vertical speed and the horizontal
// speed per game frame. The racer code reads them from the published state;
// the thrust torque of the next substeps limits itself by the horizontal one.
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;

namespace {
constexpr uint32_t kSpeedUnit = 0x821CB128;
}  // namespace

// r3 = craft record. A zero velocity gives a zero direction and zero speeds;
// the horizontal speed is divided by the frame step only while that is above
// the rest value.
PPC_FUNC_IMPL(__imp__sub_82637B98) {
  const uint32_t r = guest::r32(ctx.r3);
  JetRig& s = craft_state(base, r);
  namespace ln = craft_math::lanes;
  const ln::L v =
      ln::load(base, r + offsetof(CraftPhysics, state_block) + offsetof(JetRig, velocity));
  ln::store(base, r + offsetof(CraftPhysics, velocity_dir), ln::normalize3(v));
  const float unit = k(base, kSpeedUnit);
  s.vertical_speed = unit * std::fabs(ln::lane<1>(v));
  const float horizontal = ln::length3(ln::with_lane1(v, k(base, kZero))) * unit;
  const float step = kFrameStep(base);
  s.horizontal_speed = step > k(base, kZero) ? horizontal / step : horizontal;
}
