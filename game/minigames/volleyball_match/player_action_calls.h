// Calls that the volleyball players' action routines share: starting a
// motion at the standard rate, starting the queued request, turning toward
// an angle, the contact and block window checks and the ball commit of a
// touch. Each sets the argument registers the callee reads and returns its
// result.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

// The turn limits of an action: at most this far per frame, leaving a
// difference up to the dead zone alone.
constexpr uint32_t kActionTurnStep = 0x71C;
constexpr uint32_t kActionTurnDeadZone = 0x38E;

// Starts motion m on player p's character record at the standard rate.
inline void start_motion(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t m) {
  ctx.r3 = character_address(p);
  ctx.r4 = m;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_8268DAE8(ctx, base);
}

// Starts player p's queued motion at its queued rate and clears the queue.
inline void start_queued(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268D9D8(ctx, base);
}

// Turns player p toward angle `target` within the limits given.
inline void turn_player(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t target, uint32_t step,
                        uint32_t dead_zone) {
  ctx.r3 = character_address(p);
  ctx.r4 = target;
  ctx.r5 = step;
  ctx.r6 = dead_zone;
  sub_8268E658(ctx, base);
}

// The facing player p should take now.
inline uint32_t desired_facing_of(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268FF28(ctx, base);
  return guest::r32(ctx.r3);
}

// True when player p's hand meets the ball in this frame.
inline bool hand_contact(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268DF20(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// Commits player p's touch to the ball as contact kind `kind` with value f.
inline void commit_touch(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t kind, float f) {
  ctx.r3 = p;
  ctx.r4 = kind;
  ctx.f1 = f;
  sub_82682590(ctx, base);
}

// The contest roll of attacker a against player b: true when a wins.
inline bool wins_contest(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
  ctx.r3 = a;
  ctx.r4 = b;
  sub_8268F930(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The fixed bonus of player p for beating a player with a spike.
constexpr uint32_t kSpikeBonusEntry = 0x82AE41A0;
inline void award_spike_bonus(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  ctx.r4 = kSpikeBonusEntry;
  sub_8268FE80(ctx, base);
}

}  // namespace velra::game::volleyball
