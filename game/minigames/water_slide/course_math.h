// The course evaluation's arithmetic, shared by the surface sampling, the
// surface point, the segment blends and the projection: the grid read once
// per query, the clamped fetch of a control point, the segment locator, the
// one curve rule by which a row, a column and the surface are evaluated, the
// blends of a segment's points with a basis matrix and the lengths the
// projection compares. Vector work is four single-precision lanes, every
// product and sum rounded on its own and denormal results flushed, as the
// guest's vector unit forms it; the weights of a segment are scalar singles.
//
// The course routines call one another through these host forms: a query of
// the projection evaluates some hundred grid points, and the guest call of
// each fetch and each row would cost more than the arithmetic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "core/engine/vector_lanes.h"
#include "guest.h"
#include "minigames/water_slide/slide_course.h"

namespace velra::game::water_slide::course {

namespace engine = ::velra::game::engine;
using engine::Mat4;
using engine::lanes::add;
using engine::lanes::Lanes;
using engine::lanes::mul;
using engine::lanes::splat;
using engine::lanes::sub;

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// Lane i (element i) of v.
inline float lane(Lanes v, int i) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return f[i];
}

// v with its w lane (element 3) replaced.
inline Lanes with_w(Lanes v, float w) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  f[3] = w;
  return _mm_load_ps(f);
}

// Vector registers and vector stores (which ignore the low four address
// bits) with the lanes of the host form.
inline Lanes vreg(const PPCContext& ctx, int n) { return engine::lanes::of(engine::vreg(ctx, n)); }
inline void set_vreg(PPCContext& ctx, int n, Lanes v) {
  engine::set_vreg(ctx, n, engine::lanes::vec(v));
}
inline void store(uint8_t* base, uint32_t address, Lanes v) {
  engine::lanes::store_vec(base, address & ~15u, v);
}
inline Lanes load(const uint8_t* base, uint32_t address) {
  return engine::lanes::load_vec(base, address & ~15u);
}

// 32-bit index arithmetic as the guest's adds do it (wrapping).
inline int32_t offset_index(int32_t i, int32_t d) {
  return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(d));
}

// ---- The grid ----

struct Grid {
  uint32_t rows;
  int32_t last_column;
  int32_t last_row;
};

inline Grid grid(const uint8_t* base) {
  return {guest::load_u32(base, kSlideCourseGridAddress),
          static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 4)),
          static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 8))};
}

// The control point of row `row` and column `column`, both clamped into the
// grid (first raised to 0, then lowered to the last index), read as the
// vector load reads it (the low four address bits ignored).
inline Lanes fetch(const uint8_t* base, const Grid& g, int32_t row, int32_t column) {
  row = std::min(std::max(row, 0), g.last_row);
  column = std::min(std::max(column, 0), g.last_column);
  const uint32_t points = guest::load_u32(base, g.rows + 4 * static_cast<uint32_t>(row));
  return engine::lanes::load_vec(base, (points + 16 * static_cast<uint32_t>(column)) & ~15u);
}

// The control point as stored, row and column taken as given.
inline Lanes fetch_raw(const uint8_t* base, const Grid& g, int32_t row, int32_t column) {
  const uint32_t points = guest::load_u32(base, g.rows + 4 * static_cast<uint32_t>(row));
  return engine::lanes::load_vec(base, (points + 16 * static_cast<uint32_t>(column)) & ~15u);
}

// ---- Segments ----

struct Segment {
  float u;
  int32_t kind;
  int32_t first;
  int32_t count;
};

// The segment of the range 0..last that parameter p falls in: the first
// segment up to the unit value (u = p, so also below zero), the last from
// last - 1 on (u = p - (last - 1), so also beyond last), else the middle
// segment of four points from one index before p's whole part.
inline Segment locate(const uint8_t* base, float p, int32_t last) {
  if (!(image_float(base, 0x82063DE0) < p)) return {p, kSlideSegmentFirst, 0, 3};
  const float u = p - static_cast<float>(offset_index(last, -1));
  if (!(u < image_float(base, 0x823E9434))) {
    return {u, kSlideSegmentLast, offset_index(last, -2), 3};
  }
  const int32_t i = guest::to_s32(p);
  return {p - static_cast<float>(i), kSlideSegmentMiddle, offset_index(i, -1), 4};
}

// ---- Blends ----

// The middle segment's weights of its four points at t from the cubic
// coefficients c0..c3 of the image:
//   w0 = c3 t^3 + t^2 + c3 t          w1 = c1 t^3 + c0 t^2 + 1
//   w2 = -c1 t^3 - c2 t^2 - c3 t      w3 = -c3 t^3 + c3 t^2
// and the points summed in order.
inline Lanes cubic_blend(const uint8_t* base, float t, const Lanes (&p)[4]) {
  const uint32_t c = kSlideCubicCoefficients;
  const float c0 = image_float(base, c), c1 = image_float(base, c + 4);
  const float c2 = image_float(base, c + 8), c3 = image_float(base, c + 12);
  const float one = image_float(base, 0x82063DE0);
  const float t2 = t * t, t3 = t2 * t;
  const float w0 = (c3 * t3 + t2) + c3 * t;
  const float w1 = (c1 * t3 + c0 * t2) + one;
  const float w2 = (-(c1 * t3) - c2 * t2) - c3 * t;
  const float w3 = -(c3 * t3) + c3 * t2;
  Lanes r = add(mul(p[0], splat(w0)), mul(p[1], splat(w1)));
  r = add(r, mul(p[2], splat(w2)));
  return add(r, mul(p[3], splat(w3)));
}

// The blend of `Points` points with the basis matrix b at u: point i weighs
// lane i of U1 * row 0 + u * row 1 (+ u^2 * row 2 where `Square`), the
// points summed in order. The end segments of a curve blend three points
// with the square term; the derivative blends of the segment-kind routines
// four with it and three without.
template <int Points, bool Square>
inline Lanes basis_blend(const uint8_t* base, const Mat4& b, float u, const Lanes* p) {
  const float one = image_float(base, 0x82063DE0);
  Lanes w = add(mul(engine::lanes::lanes_of(b, 0), splat(one)),
                mul(engine::lanes::lanes_of(b, 1), splat(u)));
  if constexpr (Square) w = add(w, mul(engine::lanes::lanes_of(b, 2), splat(u * u)));
  alignas(16) float wi[4];
  _mm_store_ps(wi, w);
  Lanes r = mul(p[0], splat(wi[0]));
  for (int i = 1; i < Points; ++i) r = add(r, mul(p[i], splat(wi[i])));
  return r;
}

// ---- The one curve rule ----

// A curve through the points point(0) .. point(last) at parameter p: the
// point itself where p is a whole index inside 0..last; the cubic of the
// four points around p inside (1, last - 1); otherwise the quadratic end
// segment of the first or the last three points with its basis matrix (the
// first where p is below the unit value), extrapolated beyond the ends.
// `point` clamps its index.
template <typename Point>
inline Lanes curve_point(const uint8_t* base, float p, int32_t last, Point point) {
  const float zero = image_float(base, 0x823E9434), one = image_float(base, 0x82063DE0);
  const int32_t i = guest::to_s32(p);
  const float f = p - static_cast<float>(i);
  if (f == zero && !(p < zero) && !(p > static_cast<float>(last))) return point(i);
  const float before_last = static_cast<float>(offset_index(last, -1));
  if (one < p && p < before_last) {
    const Lanes q[4] = {point(offset_index(i, -1)), point(i), point(offset_index(i, 1)),
                        point(offset_index(i, 2))};
    return cubic_blend(base, f, q);
  }
  float u;
  int32_t first;
  uint32_t basis;
  if (p < one) {
    u = p;
    first = 0;
    basis = kSlideFirstSegmentBasis;
  } else {
    u = p - before_last;
    first = offset_index(last, -2);
    basis = kSlideLastSegmentBasis;
  }
  const Lanes q[3] = {point(first), point(offset_index(first, 1)), point(offset_index(first, 2))};
  return basis_blend<3, true>(base, engine::lanes::load_mat4(base, basis), u, q);
}

// Row r of the grid at the along-course parameter s.
inline Lanes row_point(const uint8_t* base, const Grid& g, int32_t r, float s) {
  return curve_point(base, s, g.last_column, [&](int32_t k) { return fetch(base, g, r, k); });
}

// Column c of the grid at the lateral parameter x.
inline Lanes column_point(const uint8_t* base, const Grid& g, float x, int32_t c) {
  return curve_point(base, x, g.last_row, [&](int32_t k) { return fetch(base, g, k, c); });
}

// The surface at (x, s): the rows around x evaluated at s, blended across.
inline Lanes surface_point(const uint8_t* base, const Grid& g, float x, float s) {
  return curve_point(base, x, g.last_row, [&](int32_t k) { return row_point(base, g, k, s); });
}

// ---- Tangents and normal ----

// The derivative of a segment's curve by the segment-kind routine the image's
// table names for the segment's kind (points by value, u in f1, result in
// v1). The known routines are the segment blend entries; their blend is
// formed here. Any other routine is called.
Lanes segment_derivative(PPCContext& ctx, uint8_t* base, const Segment& s, const Lanes (&p)[4]);

// d/dx and d/ds of the surface at (x, s), and their cross product, the
// along-course tangent crossed with the lateral one (unnormalised).
Lanes lateral_tangent(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s);
Lanes along_tangent(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s);

// b x a over x, y and z, each lane as b.y a.z - b.z a.y and so on; the w lane
// is b.w a.w - b.w a.w (zero for finite input).
inline Lanes cross(Lanes b, Lanes a) {
  const Lanes b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));  // y z x w
  const Lanes a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));  // z x y w
  const Lanes b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
  const Lanes a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  return sub(mul(b1, a2), mul(b2, a1));
}

inline Lanes normal(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s) {
  const Lanes a = lateral_tangent(ctx, base, g, x, s);
  const Lanes b = along_tangent(ctx, base, g, x, s);
  return cross(b, a);
}

// ---- Lengths ----

// The squared length over x, y and z, summed in order.
inline float squared_length(Lanes v) {
  alignas(16) float f[4];
  _mm_store_ps(f, mul(v, v));
  return guest::flush_denormal(guest::flush_denormal(f[0] + f[1]) + f[2]);
}

// The length over x, y and z as q * r, r the estimate of 1 / sqrt(q) refined
// once as r (1.5 - 0.5 q r^2); exactly 0 for q == 0.
inline float length(Lanes v) {
  const float q = squared_length(v);
  if (q == 0.0f) return q;
  const float r = guest::flush_denormal(1.0f / std::sqrt(q));
  const float refined = r * (1.5f - ((0.5f * q) * r) * r);
  return guest::flush_denormal(q * refined);
}

}  // namespace velra::game::water_slide::course
