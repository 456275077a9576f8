// The input lookups of the pad control, each one call of the history routines.
#include "minigames/volleyball/pad_input.h"

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

// r3 carries the player in and the code out, so a caller must keep its own copy of p across the
// call.
uint32_t held_now(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = 0;
  sub_82681538(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t pressed_now(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = 0;
  sub_826815A0(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t buffered_now(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_82681368(ctx, base);
  return guest::r32(ctx.r3);
}

// Players p and p ^ 2 share a team, hence a selector: with side word 1, players 1 and 3 both get 1
// ^ 1 = 0, and far_end gives 1.
uint32_t own_end(const uint8_t* base, uint32_t p) {
  return (guest::load_u32(base, kSideWord.address) ^ (p & 1)) & 0xFF;
}

uint8_t court_direction(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t selector,
                        uint32_t code) {
  // held_direction's nested held_now call has finished by here, so its writes to r3 and r4 cannot
  // disturb these arguments.
  ctx.r3 = p;
  ctx.r4 = selector;
  ctx.r5 = code;
  sub_82680AB8(ctx, base);
  return static_cast<uint8_t>(ctx.r3);
}

}  // namespace velra::game::volleyball
