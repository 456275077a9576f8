// Guest state from which the built time estimates give a chosen answer: a
// player busy in an action for a number of frames, and the walk-up's first
// phase (the approach over a zero court measure has no walk time).
#pragma once

#include <cstdint>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {

constexpr uint16_t kBusyAction = 970;  // one per player, without a follow-up
constexpr uint16_t kWalkUpAction = 540;

// Puts player p in a one-frame action played so far that the action-time
// estimate, 1 - (played - unit), gives `frames`.
inline void place_busy(uint8_t* base, uint32_t p, float frames) {
  using namespace velra::game::volleyball;
  CharacterState& s = character(base, p);
  s.action_state = 2;
  s.action = static_cast<uint16_t>(kBusyAction + p);
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * s.action).contact_frames = 1;
  s.played = (1.0f + guest::load_f32(base, kUnitFloat)) - frames;
}

// Ends the three contact offset tables at their first entry: no pose is
// listed, so where any player's action leads (outside the turn motions) is
// the player's own position.
inline void lead_points_at_positions(uint8_t* base) {
  for (const uint32_t table : {0x82AE4308u, 0x82AE41B8u, 0x82AE48A8u}) {
    guest::store_u16(base, table, 0xFFFF);
  }
}

// The first phase of the walk-up: the approach frames when no walk is left.
inline void place_walk_up(uint8_t* base, uint16_t frames) {
  using namespace velra::game::volleyball;
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * kWalkUpAction).contact_frames = frames;
}

}  // namespace velra::test
