// Helpers of the volleyball players' decision routines: the per-player AI
// records, the class and timing of an action id, the girl motion list, the
// action queue and the direction-sector turn pick that several decisions
// share.
#pragma once

#include <cstdint>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

inline uint32_t player_record_address(uint32_t p) {
  return kPlayerRecords + sizeof(VolleyPlayerRecord) * p;
}
inline uint32_t move_target_address(uint32_t p) {
  return kMoveTargets + sizeof(VolleyMoveTarget) * p;
}
inline VolleyMoveTarget& move_target(uint8_t* base, uint32_t p) {
  return guest::at<VolleyMoveTarget>(base, move_target_address(p));
}

// Entry `entry` of player p's girl motion list.
uint16_t girl_motion(uint8_t* base, uint32_t p, uint32_t entry);

// Makes a player p's queued action (the action queue routine).
void queue_action(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t a);

// The direction action for turning from `facing` to `target` (the low 16
// bits of both count): the sector of the difference outside `dead_zone`
// picks the entry of the eight-action table at `table`, which comes with its
// turn angle.
struct TurnPick {
  uint16_t action;
  uint16_t angle;
};
TurnPick pick_turn(PPCContext& ctx, uint8_t* base, uint32_t facing, uint32_t target,
                   uint32_t dead_zone, uint32_t table);

// Hands player p the aim point and aim word of its chosen action and marks
// the aim as given.
void hand_aim(uint8_t* base, uint32_t p);

// Stands player p for its chosen action facing its target point, or keeping
// its own facing when the chosen action has a turned variant (which then
// becomes the chosen action).
void stand_facing_target(PPCContext& ctx, uint8_t* base, uint32_t p);

// Turns player p toward its next ball action in one of eight steps: the
// picked direction action becomes the queued action and the player's second
// alternative action, and the facing takes the step's turn angle.
void queue_ball_turn(PPCContext& ctx, uint8_t* base, uint32_t p);

}  // namespace velra::game::volleyball
