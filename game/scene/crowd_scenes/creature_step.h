// The step functions of a location's wandering creatures: a creature's
// behaviour row names one, and the behaviour step calls it every unpaused
// frame with r3 = the creature record (+0 position, +16 heading vector whose
// y lane is the heading angle about the Y axis). A step turns the heading at
// a constant rate, moves the position along the heading, steers the heading
// toward the tracked point, or moves and then steers. Every rate is scaled by
// the frame step.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct CreatureStepRow {
  uint32_t turn_rate = 0;     // turn: H += (k, c x step, k, k); 0: no turn
  uint32_t forward_rate = 0;  // move: P += (c x step, k, k) through R(H.y); 0: no move
  uint32_t facing = 0;        // steer: z lane of the facing axis; 0: no steering
  int32_t tolerance = 0;      // steer: angle units within which the heading stays
  uint32_t heading_rate = 0;  // steer: c2 of the heading change
};

// r3 = the creature record.
void creature_step(PPCContext& ctx, uint8_t* base, const CreatureStepRow& row);

}  // namespace velra::game::location_scenes
