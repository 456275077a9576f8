// The guest's vector unit on a host vector register: four single-precision
// lanes, each product and sum rounded on its own (nothing fused) and denormal
// results taken as a zero of their sign. The hot matrix and vector routines
// use these in place of lane-by-lane loops; they give the same bits. The
// flush and the matrix product are the ones of matrix_lanes.h.
#pragma once

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"

namespace velra::game::engine::lanes {

using Lanes = __m128;

inline Lanes of(const Vec4& v) { return _mm_loadu_ps(v.data()); }
inline Vec4 vec(Lanes v) {
  Vec4 out;
  _mm_storeu_ps(out.data(), v);
  return out;
}
inline Lanes splat(float x) { return _mm_set1_ps(x); }

// Results flushed; the inputs are taken as they are.
inline Lanes mul(Lanes a, Lanes b) { return flush(_mm_mul_ps(a, b)); }
inline Lanes add(Lanes a, Lanes b) { return flush(_mm_add_ps(a, b)); }
inline Lanes sub(Lanes a, Lanes b) { return flush(_mm_sub_ps(a, b)); }

// A point through the rows of m, summed from the z term up, lane by lane:
// ((z*r2 + r3) + y*r1) + x*r0, each step rounded and flushed.
inline Vec4 transform_point_z_first(const Mat4& m, const Vec4& p) {
  const Lanes e = add(mul(splat(p[2]), _mm_loadu_ps(m.m[2])), _mm_loadu_ps(m.m[3]));
  return vec(
      add(add(e, mul(splat(p[1]), _mm_loadu_ps(m.m[1]))), mul(splat(p[0]), _mm_loadu_ps(m.m[0]))));
}

}  // namespace velra::game::engine::lanes
