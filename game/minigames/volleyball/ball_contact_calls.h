// Calls and tests that the ball's contact responses share: a relaunch from
// the current position, the random unit draw, the net clearance queries on
// the current flight, and the side and tactic tests of the contact player's
// committed target point.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

namespace velra::game::volleyball {

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// A new flight from `pos` with the velocity (vx, vy, vz).
inline void relaunch(PPCContext& ctx, uint8_t* base, float vx, float vy, float vz) {
  ctx.f1 = vx;
  ctx.f2 = vy;
  ctx.f3 = vz;
  sub_82684D80(ctx, base);
}

// One random float of the shared generator's unit interval.
inline float random_unit(PPCContext& ctx, uint8_t* base) {
  sub_8250BDE8(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The vertical speed with which the current flight passes the net plane at
// height h.
inline float clear_height(PPCContext& ctx, uint8_t* base, float h) {
  ctx.f1 = h;
  sub_82685910(ctx, base);
  return static_cast<float>(ctx.f1);
}

// True when the current flight moves toward the net plane and passes it
// above K0 and below the height h.
inline bool would_hit_net(PPCContext& ctx, uint8_t* base, float h) {
  ctx.f1 = h;
  sub_82685990(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// The top value of a character's 16-bit action values.
constexpr int16_t kTopActionValue = 127;

// Player p's character value for contact action `code`, read as signed.
inline int16_t character_action_value(PPCContext& ctx, uint8_t* base, uint8_t code, uint32_t p) {
  ctx.r3 = code;
  ctx.r4 = p;
  sub_8268E6F8(ctx, base);
  return static_cast<int16_t>(guest::r32(ctx.r3));
}

// The ball moves toward the net plane: `pos`.z · v.z below K0.
inline bool towards_net(uint8_t* base) {
  const VolleyBallState& b = ball(base);
  return b.pos.z.get() * b.velocity.z.get() < image_float(base, kNeutralFloat);
}

// The committed target point lies on the far side for player p: p's team
// differs from the side word XOR (target z above K0).
inline bool target_on_far_side(uint8_t* base, uint32_t p) {
  const uint32_t s = ball(base).commit_target.z.get() > image_float(base, kNeutralFloat) ? 1 : 0;
  return (p & 1) != (kSideWord(base).get() ^ s);
}

// The team tactic takes the ball over from player p: its team has requested
// it (request 2), a tactic is active and the team has touched the ball less
// than twice.
inline bool tactic_hand_over(uint8_t* base, uint32_t p) {
  const auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * (p & 1));
  return team.request == 2 && guest::at<VolleyTeamTactic>(base, kTeamTactic).active.get() != 0 &&
         team.touches < 2;
}

}  // namespace velra::game::volleyball
