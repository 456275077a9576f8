// Random draws of the blackjack table's seat routines from the engine
// generator, against a bound the routine holds itself (handed to the
// generator through a word of a small guest frame).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// 0 to n inclusive.
uint32_t draw_up_to(PPCContext& ctx, uint8_t* base, uint32_t n);
// 0 to n - 1, for n >= 1.
uint32_t draw_below(PPCContext& ctx, uint8_t* base, uint32_t n);

}  // namespace velra::game::casino_games
