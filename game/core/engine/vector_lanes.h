// The guest's vector unit on a host vector register: four single-precision
// lanes, each product and sum rounded on its own (nothing fused) and denormal
// results taken as a zero of their sign. The hot matrix and vector routines
// use these in place of lane-by-lane loops; they give the same bits.
#pragma once

#include <emmintrin.h>

#include "core/engine/shader_state.h"

namespace velra::game::engine::lanes {

using Lanes = __m128;

// Every lane whose exponent bits are zero (a denormal or a zero) becomes the
// zero of its sign.
inline Lanes flush(Lanes v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i tiny =
      _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), _mm_setzero_si128());
  return _mm_castsi128_ps(_mm_andnot_si128(_mm_and_si128(tiny, _mm_set1_epi32(0x7FFFFFFF)), bits));
}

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

// A x B as engine::multiply forms it: element (i, j) the sum of the four
// products from k = 0 up, rounded at each step and flushed once at the end;
// here a whole row of the product at a time.
inline Mat4 multiply(const Mat4& a, const Mat4& b) {
  const Lanes b0 = _mm_loadu_ps(b.m[0]), b1 = _mm_loadu_ps(b.m[1]);
  const Lanes b2 = _mm_loadu_ps(b.m[2]), b3 = _mm_loadu_ps(b.m[3]);
  Mat4 out;
  for (int i = 0; i < 4; ++i) {
    Lanes s = _mm_add_ps(_mm_mul_ps(splat(a.m[i][0]), b0), _mm_mul_ps(splat(a.m[i][1]), b1));
    s = _mm_add_ps(s, _mm_mul_ps(splat(a.m[i][2]), b2));
    s = _mm_add_ps(s, _mm_mul_ps(splat(a.m[i][3]), b3));
    _mm_storeu_ps(out.m[i], flush(s));
  }
  return out;
}

}  // namespace velra::game::engine::lanes
