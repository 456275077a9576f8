// Triangle geometry queries of the engine library: the point of a triangle
// nearest to a point, and a segment cast through a triangle. The watercraft
// race uses both against its course triangles. Points arrive in the vector
// registers (x, y, z, w lanes); products and sums are single precision, the
// dot products use x, y and z only, and differences and results carry all
// four lanes. Both routines keep no state.
//
// Image floats read at every call: Z, the image's zero (the bound of the
// region and range tests), O, the image's one (the numerator of the
// reciprocals and the upper range bound), eps 0x823EB93C (the smallest
// accepted segment-plane determinant).
#include <immintrin.h>

#include <cmath>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "fused_inline.h"
#include "velra_pch.h"

using velra::game::engine::kImageOne;
using velra::game::engine::kImageZero;
using velra::game::engine::r32;
using velra::game::engine::set_vreg;
using velra::game::engine::Vec4;
using velra::game::engine::vreg;

namespace {

constexpr uint32_t kEpsilon = 0x823EB93C;

float dot3(const Vec4& a, const Vec4& b) {
  float s = a[0] * b[0];
  s = s + a[1] * b[1];
  s = s + a[2] * b[2];
  return guest::flush_denormal(s);
}
Vec4 sub(const Vec4& a, const Vec4& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
// Cross product of the x, y, z lanes; w is 0.
Vec4 cross(const Vec4& a, const Vec4& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f};
}
// The nearest point, deciding the Voronoi regions in the order vertex A,
// vertex B, edge AB, vertex C, edge AC, edge BC, face. Every comparison is
// strict, so a NaN never excludes a region. The points sit in the host's four
// SSE lanes (lane i element i); every lane operation and every sum of the dot
// products is the single operation of the scalar form, so the result is the
// same bit for bit.
namespace sse_lanes {

using L = __m128;

inline L vreg(const PPCContext& ctx, int n) {
  const L v = _mm_loadu_ps(ctx.v[n].f32);
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}
// Stored with denormals flushed, as set_vreg stores them.
inline void set_vreg(PPCContext& ctx, int n, L v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i tiny =
      _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), _mm_setzero_si128());
  const L flushed =
      _mm_castsi128_ps(_mm_andnot_si128(_mm_and_si128(tiny, _mm_set1_epi32(0x7FFFFFFF)), bits));
  _mm_storeu_ps(ctx.v[n].f32, _mm_shuffle_ps(flushed, flushed, _MM_SHUFFLE(0, 1, 2, 3)));
}
// ((x x' + y y') + z z'), flushed.
inline float dot3(L a, L b) {
  const L m = _mm_mul_ps(a, b);
  const float s = _mm_cvtss_f32(m) + _mm_cvtss_f32(_mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
  return guest::flush_denormal(s + _mm_cvtss_f32(_mm_movehl_ps(m, m)));
}
// a + s * d in all four lanes.
inline L step(L a, float s, L d) { return _mm_add_ps(a, _mm_mul_ps(_mm_set1_ps(s), d)); }
// x*y - (u*v rounded to single), with one rounding for the fused part.
inline float fused_difference(float x, float y, float u, float v) {
  const float uv = u * v;
  return guest::fma_inline(x, y, -uv);
}

L closest_point(L p, L a, L b, L c, float z, float o) {
  const L ab = _mm_sub_ps(b, a), ac = _mm_sub_ps(c, a), ap = _mm_sub_ps(p, a);
  const float d1 = dot3(ab, ap), d2 = dot3(ap, ac);
  if (!(d1 > z || d2 > z)) return a;

  const L bp = _mm_sub_ps(p, b);
  const float d3 = dot3(ab, bp), d4 = dot3(bp, ac);
  if (!(d3 < z || d4 > d3)) return b;

  const float vc = fused_difference(d1, d4, d2, d3);
  if (!(vc > z || d1 < z || d3 > z)) return step(a, d1 / (d1 - d3), ab);

  const L cp = _mm_sub_ps(p, c);
  const float d5 = dot3(ab, cp), d6 = dot3(cp, ac);
  if (!(d6 < z || d5 > d6)) return c;

  const float vb = fused_difference(d5, d2, d1, d6);
  if (!(vb > z || d2 < z || d6 > z)) return step(a, d2 / (d2 - d6), ac);

  const float va = fused_difference(d3, d6, d5, d4);
  const float e43 = d4 - d3, e56 = d5 - d6;
  if (!(va > z || e43 < z || e56 < z)) return step(b, e43 / (e56 + e43), _mm_sub_ps(c, b));

  const float k = o / ((va + vb) + vc);
  const float sv = vb * k, sw = k * vc;
  return step(step(a, sv, ab), sw, ac);
}

}  // namespace sse_lanes

}  // namespace

// ---- Closest point of triangle A (v2), B (v3), C (v4) to point P (v1).
// Result in v1; a vertex result is that vertex register unchanged.
PPC_FUNC_IMPL(__imp__sub_8274A018) {
  const float z = guest::load_f32(base, kImageZero);
  const float o = guest::load_f32(base, kImageOne);
  sse_lanes::set_vreg(
      ctx, 1,
      sse_lanes::closest_point(sse_lanes::vreg(ctx, 1), sse_lanes::vreg(ctx, 2),
                               sse_lanes::vreg(ctx, 3), sse_lanes::vreg(ctx, 4), z, o));
}

// ---- Segment P (v1) .. Q (v2) through triangle A (v3), B (v4), C (v5).
// r3 = 1 on a hit, else 0. The floats at r5 (t, the hit's place along the
// segment), r3 (v, weight of B) and r4 (w, weight of C), each scaled by O, are
// written as the test proceeds: after a miss the ones already written keep
// their values. Both windings are hit; a segment parallel to the plane (|d| not
// above eps, or NaN) writes nothing. The range tests are strict, so a value on
// a bound (or NaN) passes.
PPC_FUNC_IMPL(__imp__sub_8274A208) {
  const float z = guest::load_f32(base, kImageZero);
  const float o = guest::load_f32(base, kImageOne);
  const float eps = guest::load_f32(base, kEpsilon);
  const uint32_t v_out = r32(ctx.r3), w_out = r32(ctx.r4), t_out = r32(ctx.r5);
  const Vec4 p = vreg(ctx, 1), q = vreg(ctx, 2);
  const Vec4 a = vreg(ctx, 3), b = vreg(ctx, 4), c = vreg(ctx, 5);

  const Vec4 ab = sub(b, a), ac = sub(c, a), qp = sub(p, q);
  const Vec4 n = cross(ab, ac);
  const float d = dot3(qp, n);
  ctx.r3 = 0;
  if (!(std::fabs(d) > eps)) return;

  const Vec4 ap = sub(p, a);
  const float r = o / d;
  const float t = dot3(ap, n) * r;
  guest::store_f32(base, t_out, t);
  if (t < z || t > o) return;

  const Vec4 e = cross(qp, ap);
  const float v = dot3(ac, e) * r;
  guest::store_f32(base, v_out, v);
  if (v < z || v > o) return;

  const float g = dot3(ab, e) * r;
  const float w = -g;
  guest::store_f32(base, w_out, w);
  if (w < z) return;
  if (v - g > o) return;
  ctx.r3 = 1;
}
