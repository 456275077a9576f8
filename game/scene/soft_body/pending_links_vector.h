// Lane-wise vector arithmetic of the chain solvers and the collision advance:
// four single-precision lanes, each product and sum rounded to single (and
// denormals taken as zero, as the vector unit does), the three-lane dot
// product, the refined reciprocal square root and the masked position store.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace {

using velra::game::engine::Vec4;

inline float lane(float v) { return guest::flush_denormal(v); }

inline Vec4 load_vec(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}

inline void store_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, address + 4 * i, v[i]);
}

inline Vec4 add(const Vec4& a, const Vec4& b) {
  return {lane(a[0] + b[0]), lane(a[1] + b[1]), lane(a[2] + b[2]), lane(a[3] + b[3])};
}

inline Vec4 sub(const Vec4& a, const Vec4& b) {
  return {lane(a[0] - b[0]), lane(a[1] - b[1]), lane(a[2] - b[2]), lane(a[3] - b[3])};
}

inline Vec4 scale(const Vec4& v, float s) {
  return {lane(v[0] * s), lane(v[1] * s), lane(v[2] * s), lane(v[3] * s)};
}

// x*x' + y*y' + z*z', each step rounded.
inline float dot3(const Vec4& a, const Vec4& b) {
  return lane(lane(lane(a[0] * b[0]) + lane(a[1] * b[1])) + lane(a[2] * b[2]));
}

// 1 / sqrt(s): the estimate refined once, e - e (s/2 e e - 1/2).
inline float refined_rsqrt(float s) {
  const float e = lane(1.0f / std::sqrt(lane(s)));
  return lane(e - lane(e * lane(lane(lane(0.5f * s) * lane(e * e)) - 0.5f)));
}

// v scaled by the refined reciprocal square root of its squared length; the
// zero vector stays zero.
inline Vec4 normalized(const Vec4& v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return scale(v, refined_rsqrt(s));
}

// |v| as the squared length times its refined reciprocal square root; 0 for
// a zero vector.
inline float length3(const Vec4& v) {
  const float s = dot3(v, v);
  return s == 0.0f ? 0.0f : lane(s * refined_rsqrt(s));
}

// 1 / x refined by two Newton-Raphson steps (the estimate where the first
// step is not a number).
inline float refined_reciprocal(float x) { return velra::game::engine::refined_reciprocal(x); }

// new = (old AND mask) OR (value AND NOT mask), lane by lane: lanes whose mask
// bits are set keep their old bits.
inline void store_masked(uint8_t* base, uint32_t vec, uint32_t mask, const Vec4& value) {
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t m = guest::load_u32(base, mask + 4 * i);
    const uint32_t old = guest::load_u32(base, vec + 4 * i);
    const uint32_t bits = std::bit_cast<uint32_t>(value[i]);
    guest::store_u32(base, vec + 4 * i, (old & m) | (bits & ~m));
  }
}

}  // namespace
