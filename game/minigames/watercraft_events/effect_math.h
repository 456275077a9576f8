// Vector steps shared by the per-frame stages of the race effects: image
// floats, guest vectors, points through a matrix by the platform's
// four-component transform, unit vectors, the water height under a point and
// the frame's effect ticks.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/water_surface/water_sample.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace velra::game::watercraft::effect_math {

using engine::load_mat4;
using engine::Mat4;
using engine::multiply;
using engine::set_vreg;
using engine::Vec4;
using engine::vreg;

constexpr uint32_t kZero = 0x823E9434;  // c0: the rest value of vectors and clamps
constexpr uint32_t kOne = 0x82063DE0;   // K1: the w of points
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kTicksPerStep = 0x821CB16C;

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

inline Vec4 load(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }
inline void store(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

inline float f(float v) { return guest::flush_denormal(v); }
inline Vec4 add(const Vec4& a, const Vec4& b) {
  return {f(a[0] + b[0]), f(a[1] + b[1]), f(a[2] + b[2]), f(a[3] + b[3])};
}
inline Vec4 sub(const Vec4& a, const Vec4& b) {
  return {f(a[0] - b[0]), f(a[1] - b[1]), f(a[2] - b[2]), f(a[3] - b[3])};
}
inline Vec4 scale(const Vec4& a, float s) {
  return {f(a[0] * s), f(a[1] * s), f(a[2] * s), f(a[3] * s)};
}
inline float dot3(const Vec4& a, const Vec4& b) {
  return f(f(f(a[0] * b[0]) + f(a[1] * b[1])) + f(a[2] * b[2]));
}
inline Vec4 cross3(const Vec4& a, const Vec4& b) {
  return {f(f(a[1] * b[2]) - f(a[2] * b[1])), f(f(a[2] * b[0]) - f(a[0] * b[2])),
          f(f(a[0] * b[1]) - f(a[1] * b[0])), f(f(a[3] * b[3]) - f(a[3] * b[3]))};
}
inline float length3(const Vec4& v) { return f(std::sqrt(dot3(v, v))); }
// v scaled to unit length over x, y and z (all four lanes); a vector of zero
// length is kept as it is.
inline Vec4 unit(const Vec4& v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return v;
  return scale(v, f(1.0f / std::sqrt(s)));
}

// (x, y, z, 1) through m: x row 0 + y row 1 + z row 2 + row 3, all four
// lanes.
inline Vec4 point_through(const Mat4& m, const Vec4& p) {
  Vec4 out;
  for (int j = 0; j < 4; ++j)
    out[j] = f(f(f(f(p[0] * m.m[0][j]) + f(p[1] * m.m[1][j])) + f(p[2] * m.m[2][j])) + m.m[3][j]);
  return out;
}

// v through the matrix at `matrix` (x row 0 + y row 1 + z row 2 + w row 3)
// by the platform's transform, on the guest vector at `scratch`.
inline Vec4 transform(PPCContext& ctx, uint8_t* base, uint32_t scratch, const Vec4& v,
                      uint32_t matrix) {
  store(base, scratch, v);
  ctx.r3 = scratch;
  ctx.r4 = scratch;
  ctx.r5 = matrix;
  sub_8278DB18(ctx, base);
  return load(base, scratch);
}

// The water height at (x, z) of water patch 0, from the height buffer the
// water workers are not writing; `scratch` is the 20-byte record the height
// routine may use.
inline float water_height(PPCContext& ctx, uint8_t* base, uint32_t scratch, float x, float z) {
  return water::previous_water_height(ctx, base, scratch, 0, x, z);
}

// The effect ticks of this frame: trunc(frame step x ticks per step + half).
inline int32_t frame_ticks(const uint8_t* base) {
  return guest::to_s32(f(k(base, kFrameStep.address) * k(base, kTicksPerStep)) + k(base, kHalf));
}

}  // namespace velra::game::watercraft::effect_math
