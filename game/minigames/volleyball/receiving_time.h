// The time a player needs to take the ball at a point: the frames to get
// there and take it up, after the time its current and following actions
// still need, plus a fixed allowance of the game image. Shared by the
// receiving-point query and the net-tape handler that aims at a receiver.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::volleyball {

// The point is a guest address (x at +0, z at +8).
float receiving_time(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t point);

}  // namespace velra::game::volleyball
