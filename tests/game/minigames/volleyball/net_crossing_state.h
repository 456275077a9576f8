// A ball state for which the net crossing test (f1 = the neutral float, so
// the default height limit) answers as wanted: moving toward the net plane
// from its z at the speed that reaches the plane in one time unit, level at
// height 1 under the default limit 2; or not moving across at all. Tests set
// this besides the answer they give the routine while it is not built.
#pragma once

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {

inline void place_net_crossing(uint8_t* base, bool crosses) {
  using namespace velra::game::volleyball;
  constexpr uint32_t kDefaultLimit = 0x823EBA68;
  guest::store_f32(base, kDefaultLimit, 2.0f);
  VolleyBallState& b = ball(base);
  b.velocity.z = crosses ? -b.pos.z.get() : 0.0f;
  b.damping = guest::load_f32(base, kNeutralFloat);
  b.gravity = 0.0f;
  b.origin.y = 1.0f;
  b.flight_velocity.y = 0.0f;
}

}  // namespace velra::test
