// What the pad control of a person-driven volleyball player asks of the
// player's input history: the codes held and newly pressed this frame, and a
// code's direction bits turned to the court, seen from the player's own end
// or from the far end.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"
#include "ppc/ppc_context.h"

namespace velra::game::volleyball {

// The records of player p and of its team (p AND 1).

// Held input code of player p in the latest recorded frame.
uint32_t held_now(PPCContext& ctx, uint8_t* base, uint32_t p);
// Press input code of player p in the latest recorded frame (0 unless a
// held change started there).
uint32_t pressed_now(PPCContext& ctx, uint8_t* base, uint32_t p);
// Press bits of 0xF00 that player p made shortly before it could act, or 0.
uint32_t buffered_now(PPCContext& ctx, uint8_t* base, uint32_t p);

// The half-turn selector of the team's own end: (side word XOR team) as a
// byte; the far end is that selector XOR 1.
uint32_t own_end(const uint8_t* base, uint32_t p);
inline uint32_t far_end(const uint8_t* base, uint32_t p) { return own_end(base, p) ^ 1; }

// The direction bits of `code` turned to the court by `selector`.
uint8_t court_direction(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t selector,
                        uint32_t code);
// The held code of this frame turned by `selector`.
inline uint8_t held_direction(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t selector) {
  return court_direction(ctx, base, p, selector, held_now(ctx, base, p));
}

}  // namespace velra::game::volleyball
