// Arithmetic shared by the craft physics routines of the first worker thread
// (set-up, substep, trick timing, motion figures and speed figures): image
// floats and doubles read at every use, the vector helpers of the model slot
// layer (lengths and unit vectors by the refined reciprocal square root, a
// zero vector staying zero) and the clamps by which these routines keep a
// factor inside its range. A clamp keeps its value while the test against the
// bound holds and otherwise takes the replacement the image supplies (most
// often the bound's own value); a value that is not a number fails the test.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::watercraft::craft_math {

namespace engine = ::velra::game::engine;

using engine::Mat4;
using engine::Vec4;
using model_slots::add;
using model_slots::cross3;
using model_slots::dot3;
using model_slots::length3;
using model_slots::mul;
using model_slots::normalize3;
using model_slots::refined_rsqrt;
using model_slots::scale;
using model_slots::splat;
using model_slots::sub;

// The rest value and the unit factor of the craft code.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
// The doubles that stand for 0 and 1 in the clamps.
constexpr uint32_t kClampLow = 0x823EB800;
constexpr uint32_t kClampHigh = 0x823EB870;
constexpr uint32_t kClampNegative = 0x823EB878;

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline float d(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// x while x - lo >= 0, else `low`.
inline float at_least(float x, float lo, float low) { return x - lo >= 0.0f ? x : low; }
// x while x - hi < 0, else `high`.
inline float below(float x, float hi, float high) { return x - hi < 0.0f ? x : high; }
// x kept in [0, hi): `low` below zero, `high` from hi on.
inline float saturate(float x, float hi, float low, float high) {
  return below(at_least(x, 0.0f, low), hi, high);
}
// The common case: 0 <= x < 1, with the image's doubles for the two ends.
inline float unit_clamp(const uint8_t* base, float x) {
  return saturate(x, k(base, kOne), d(base, kClampLow), d(base, kClampHigh));
}

// A point (with row 3) and a direction (without it) through the rows of m,
// row 0 term first.
inline Vec4 point_through(const Vec4& p, const Mat4& m) {
  Vec4 out;
  for (int j = 0; j < 4; ++j) {
    float s = guest::flush_denormal(p[0] * m.m[0][j]);
    s = guest::flush_denormal(s + guest::flush_denormal(p[1] * m.m[1][j]));
    s = guest::flush_denormal(s + guest::flush_denormal(p[2] * m.m[2][j]));
    out[j] = guest::flush_denormal(s + m.m[3][j]);
  }
  return out;
}
inline Vec4 direction_through(const Vec4& p, const Mat4& m) {
  Vec4 out;
  for (int j = 0; j < 4; ++j) {
    float s = guest::flush_denormal(p[0] * m.m[0][j]);
    s = guest::flush_denormal(s + guest::flush_denormal(p[1] * m.m[1][j]));
    out[j] = guest::flush_denormal(s + guest::flush_denormal(p[2] * m.m[2][j]));
  }
  return out;
}

// b (x) a, the quaternion product the rider pose uses: for b = (bx, by, bz,
// bw) and a = (ax, ay, az, aw), x = aw bx + ax bw + az by - ay bz and so on.
inline Vec4 quaternion_product(const Vec4& b, const Vec4& a) {
  const auto f = guest::flush_denormal;
  return {f(f(f(f(a[3] * b[0]) + f(a[0] * b[3])) + f(a[2] * b[1])) - f(a[1] * b[2])),
          f(f(f(f(a[3] * b[1]) + f(a[1] * b[3])) + f(a[0] * b[2])) - f(a[2] * b[0])),
          f(f(f(f(a[3] * b[2]) + f(a[2] * b[3])) + f(a[1] * b[0])) - f(a[0] * b[1])),
          f(f(f(f(a[3] * b[3]) - f(a[0] * b[0])) - f(a[1] * b[1])) - f(a[2] * b[2]))};
}

// The integer frame step: trunc(frame step * K(0x821CB16C) + K(0x820BD90C)),
// the sum rounded to single, saturating, as a float.
inline float whole_frame_step(const uint8_t* base) {
  const float sum = guest::load_f32(base, 0x833B84CC) * k(base, 0x821CB16C) + k(base, 0x820BD90C);
  return static_cast<float>(guest::to_s32(sum));
}

}  // namespace velra::game::watercraft::craft_math
