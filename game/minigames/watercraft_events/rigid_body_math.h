// Vector arithmetic of the rigid bodies of the race physics (set-up, step,
// contacts and the hull's water geometry): the race effects' four-lane
// helpers (each operation rounded to single, denormals flushed as the vector
// unit does) with the lane products, fused updates and cross products these
// routines add, and the unit vectors and lengths of the race physics, formed from a
// reciprocal square root refined by one Newton step, zero for a zero vector.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_events/effect_math.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::watercraft::rigid_math {

using engine::Mat4;
using engine::Vec4;

using effect_math::add;
using effect_math::dot3;
using effect_math::f;
using effect_math::k;
using effect_math::load;
using effect_math::scale;
using effect_math::store;
using effect_math::sub;

inline Vec4 mul(const Vec4& a, const Vec4& b) {
  return {f(a[0] * b[0]), f(a[1] * b[1]), f(a[2] * b[2]), f(a[3] * b[3])};
}
// a + s * b, each lane fused.
inline Vec4 madd(const Vec4& a, float s, const Vec4& b) {
  return {f(guest::fma(s, b[0], a[0])), f(guest::fma(s, b[1], a[1])), f(guest::fma(s, b[2], a[2])),
          f(guest::fma(s, b[3], a[3]))};
}
inline float dot4(const Vec4& a, const Vec4& b) { return f(dot3(a, b) + f(a[3] * b[3])); }
// a x b over x, y, z; w is `w`.
inline Vec4 cross3(const Vec4& a, const Vec4& b, float w) {
  return {f(f(a[1] * b[2]) - f(a[2] * b[1])), f(f(a[2] * b[0]) - f(a[0] * b[2])),
          f(f(a[0] * b[1]) - f(a[1] * b[0])), w};
}
inline Vec4 with_w(Vec4 v, float w) {
  v[3] = w;
  return v;
}

// 1 / sqrt(x): the estimate refined by y (1.5 - 0.5 x y^2).
inline float refined_rsqrt(float x) {
  const float y = f(1.0f / std::sqrt(x));
  return f(y * f(1.5f - f(f(0.5f * x) * f(y * y))));
}
// sqrt(x) as x times that refined estimate; 0 for x = 0.
inline float refined_length(float squared) {
  return squared == 0.0f ? 0.0f : f(squared * refined_rsqrt(squared));
}
// v scaled by the refined 1/|v| over x, y, z (all four lanes); the zero vector
// when |v|^2 is 0.
inline Vec4 unit3(const Vec4& v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return scale(v, refined_rsqrt(s));
}

// The point p (x, y, z) turned by the rotation rows of m: x row 0 + y row 1 +
// z row 2 + row 3, all four lanes.
inline Vec4 turn_point(const Mat4& m, const Vec4& p) {
  Vec4 out;
  for (int j = 0; j < 4; ++j)
    out[j] = f(f(f(f(p[0] * m.m[0][j]) + f(p[1] * m.m[1][j])) + f(p[2] * m.m[2][j])) + m.m[3][j]);
  return out;
}
// The direction n turned: x row 0 + y row 1 + z row 2.
inline Vec4 turn_direction(const Mat4& m, const Vec4& n) {
  Vec4 out;
  for (int j = 0; j < 4; ++j)
    out[j] = f(f(f(n[0] * m.m[0][j]) + f(n[1] * m.m[1][j])) + f(n[2] * m.m[2][j]));
  return out;
}

// The rotation matrix of a body from its quaternion (sub_826320E0), built at
// the guest address `out` and read back.
inline Mat4 rotation_of(PPCContext& ctx, uint8_t* base, uint32_t body, uint32_t out) {
  ctx.r3 = out;
  ctx.r4 = body;
  sub_826320E0(ctx, base);
  return engine::load_mat4(base, out);
}

}  // namespace velra::game::watercraft::rigid_math
