// Lane-wise vector arithmetic of the soft-body stages, formed as the guest's
// vector unit forms it: four single-precision lanes with denormals flushed,
// dot products over x, y and z replicated into all lanes, the reciprocal
// square root as an estimate refined by one Newton step, the reciprocal
// refined by two, and stores through a lane lock mask.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::soft_body {

namespace engine = ::velra::game::engine;
using engine::Mat4;
using engine::Vec4;
using model_slots::add;
using model_slots::dot3;
using model_slots::flush;
using model_slots::madd;
using model_slots::mul;
using model_slots::refined_rsqrt;
using model_slots::scale;
using model_slots::splat;
using model_slots::sub;

inline Vec4 load_vec(const uint8_t* base, uint32_t address) {
  return engine::load_vec4(base, address);
}
inline void store_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

// v scaled by the refined reciprocal square root of dot3(v, v); a vector of
// squared length exactly 0 stays the zero vector.
inline Vec4 normalized(const Vec4& v) { return model_slots::normalize3(v); }

// 1 / x: the estimate refined by two Newton steps (the estimate where the
// first step is not a number).
inline float refined_reciprocal(float x) { return engine::refined_reciprocal(x); }

// Writes v at `vec` through the lane mask at `mask`: a lane keeps the bits of
// its old value where the mask bits are set, new = (old & m) | (v & ~m).
inline void store_masked(uint8_t* base, uint32_t vec, uint32_t mask, const Vec4& v) {
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t m = guest::load_u32(base, mask + 4 * l);
    const uint32_t old = guest::load_u32(base, vec + 4 * l);
    guest::store_u32(base, vec + 4 * l, (old & m) | (std::bit_cast<uint32_t>(v[l]) & ~m));
  }
}

// A point (x, y, z of p) through the rows of m: ((r3 + z*r2) + y*r1) + x*r0.
inline Vec4 carry_point(const Mat4& m, const Vec4& p) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), p[0], p[1], p[2]);
}
// A direction through the rows of m: (z*r2 + y*r1) + x*r0 (no translation).
inline Vec4 carry_direction(const Mat4& m, const Vec4& d) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 splat(0.0f), d[0], d[1], d[2]);
}

}  // namespace velra::game::soft_body
