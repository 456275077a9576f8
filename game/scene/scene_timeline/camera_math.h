// Small scalar helpers of the scene-timeline player's camera code: the wrap of
// an angle into one turn and the calls of the movement and orbit services with
// their register arguments.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/crt/crt.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::scene_timeline {

using velra::crt::math_unary;

// Floats of the game image the camera code reads at every use.
constexpr uint32_t kZero = 0x823E9434;            // K0
constexpr uint32_t kUnit = 0x82063DE0;            // K1
constexpr uint32_t kFlip = 0x8228B9B0;            // K2, the z-axis flip of the view
constexpr uint32_t kTurnReciprocal = 0x8205033C;  // 1 / full turn
constexpr uint32_t kTurn = 0x82050334;            // full turn

// a - rint(a / turn) * turn: an angle brought into one turn around zero.
inline float wrap_turn(const uint8_t* base, float a) {
  const float turns = std::nearbyint(a * guest::load_f32(base, kTurnReciprocal));
  return a - turns * guest::load_f32(base, kTurn);
}

// Vector-unit lanes: single precision, denormal inputs and results taken as
// zero.
inline float lane_mul(float a, float b) {
  return guest::flush_denormal(guest::flush_denormal(a) * guest::flush_denormal(b));
}
inline float lane_add(float a, float b) {
  return guest::flush_denormal(guest::flush_denormal(a) + guest::flush_denormal(b));
}
inline float lane_sub(float a, float b) {
  return guest::flush_denormal(guest::flush_denormal(a) - guest::flush_denormal(b));
}
// Three-lane dot product, products and sums in lane order.
inline float lane_dot3(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return lane_add(lane_add(lane_mul(a[0], b[0]), lane_mul(a[1], b[1])), lane_mul(a[2], b[2]));
}
// 1 / sqrt(s) refined by one Newton step, r - r (r r (s / 2) - 1/2), in lanes.
inline float lane_refined_rsqrt(float s) {
  const float r = guest::flush_denormal(1.0f / std::sqrt(guest::flush_denormal(s)));
  return lane_sub(r, lane_mul(r, lane_sub(lane_mul(lane_mul(r, r), lane_mul(s, 0.5f)), 0.5f)));
}
// Fused multiply-add of one lane, a x b + c rounded once.
inline float lane_fma(float a, float b, float c) {
  return guest::flush_denormal(
      guest::fma(guest::flush_denormal(a), guest::flush_denormal(b), guest::flush_denormal(c)));
}
// Length of the x, y, z lanes of v: the refined reciprocal square root of the
// squared length times the squared length, 0 for a zero vector.
inline float lane_length3(const std::array<float, 4>& v) {
  const float s = lane_dot3(v, v);
  if (s == 0.0f) return 0.0f;
  return lane_mul(lane_refined_rsqrt(s), s);
}

// The angle wrap of the vector unit on lane 0 of {a, ...}: q = rint(a x
// turns-per-unit) ties to even, then a - q x turn as one negated fused
// multiply-subtract, denormal inputs and results taken as zero. An exact zero
// comes out as -0.0.
inline float wrap_turn_vector(const uint8_t* base, float a) {
  using guest::flush_denormal;
  const float x = flush_denormal(a);
  const float per_turn = flush_denormal(guest::load_f32(base, kTurnReciprocal));
  const float turn = flush_denormal(guest::load_f32(base, kTurn));
  const float q = flush_denormal(std::nearbyint(flush_denormal(per_turn * x)));
  return flush_denormal(-guest::fma(q, turn, -x));
}

// The reciprocal estimate as the camera code takes it: 1/x correctly rounded
// to single. The double quotient is made round-to-odd from its exact residual
// before the single rounding, so no double rounding can occur.
inline float reciprocal_single(double x) {
  double q = 1.0 / x;
  if (!std::isfinite(q) || q == 0.0) return static_cast<float>(q);
  const double residual = guest::fma(-q, x, 1.0);
  uint64_t bits;
  std::memcpy(&bits, &q, sizeof bits);
  if (residual != 0.0 && (bits & 1) == 0) {
    const bool above = (residual > 0.0) == (x > 0.0);
    q = std::nextafter(q, above ? HUGE_VAL : -HUGE_VAL);
  }
  return static_cast<float>(q);
}

// Moves `current` toward `goal` with a dead zone, divisor and step limit
// through the scalar (angle = false) or angle movement service.
inline float approach(PPCContext& ctx, uint8_t* base, bool angle, float current, float goal,
                      float dead_zone, float divisor, float limit) {
  ctx.f1 = current;
  ctx.f2 = goal;
  ctx.f3 = dead_zone;
  ctx.f4 = divisor;
  ctx.f5 = limit;
  if (angle) {
    sub_824173E0(ctx, base);
  } else {
    sub_82417358(ctx, base);
  }
  return static_cast<float>(ctx.f1);
}

// Keeps eye, target and orbit of the pose at `pose` consistent (direction 0
// places the eye, 1 derives the orbit, 2 places the target).
inline void orbit_pose(PPCContext& ctx, uint8_t* base, uint32_t pose, int32_t direction) {
  ctx.r3 = pose;
  ctx.r4 = guest::sign_extend(direction);
  sub_8241D278(ctx, base);
}

}  // namespace velra::game::scene_timeline
