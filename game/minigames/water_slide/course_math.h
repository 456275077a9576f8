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

// ---- Denormal watch ----

// The vector operations of a blend, as the guest forms them (each result
// flushed), or without the flushes with each result watched: where no result
// was a denormal every flush would have kept it, so the watched form has the
// flushed form's bits; otherwise the caller forms the blend flushed. Most
// blends meet no denormal, and the flushes lengthen every chain of sums.
struct Flushed {
  static Lanes mul(Lanes a, Lanes b) { return engine::lanes::mul(a, b); }
  static Lanes add(Lanes a, Lanes b) { return engine::lanes::add(a, b); }
};
struct Watched {
  __m128i seen = _mm_setzero_si128();
  // Notes the lanes of v that are denormals (exponent bits zero, magnitude
  // not zero): twice the bits, which drops the sign, lies in 2 .. 0xFFFFFE
  // for them alone, and only those values exceed 0x7F000000 once 0x7F000000
  // is added (wrapping).
  Lanes note(Lanes v) {
    const __m128i bias = _mm_set1_epi32(0x7F000000);
    const __m128i twice = _mm_slli_epi32(_mm_castps_si128(v), 1);
    seen = _mm_or_si128(seen, _mm_cmpgt_epi32(_mm_add_epi32(twice, bias), bias));
    return v;
  }
  Lanes mul(Lanes a, Lanes b) { return note(_mm_mul_ps(a, b)); }
  Lanes add(Lanes a, Lanes b) { return note(_mm_add_ps(a, b)); }
  bool clean() const { return _mm_movemask_epi8(seen) == 0; }
};

// ---- The grid ----

// What one query of the course reads of the image and the grid record, read
// once when the query starts (nothing here changes while it runs): the grid's
// size and row addresses, the zero and unit values, the cubic coefficients,
// the end segments' bases and the segment-kind routines with their bases.
struct Grid {
  static constexpr int32_t kCachedRows = 64;
  uint32_t rows;
  int32_t last_column;
  int32_t last_row;
  bool rows_cached;  // row_address holds every row's address
  float zero, one;
  float c[4];
  Mat4 first_end, last_end;
  // Per segment kind: the table's routine and, for a known segment blend
  // entry, its basis and point count (0 for any other routine).
  uint32_t kind_routine[3];
  int kind_points[3];
  Mat4 kind_basis[3];
  uint32_t row_address[kCachedRows];
  // Where every cached row is 16-byte aligned and lies below the high
  // region as a whole, its host address: a fetch is then one load.
  bool rows_direct;
  const uint8_t* row_host[kCachedRows];
};

// Fills the segment-kind fields of g from the image's table.
void resolve_segment_kinds(const uint8_t* base, Grid& g);

inline Grid grid(const uint8_t* base) {
  Grid g;
  g.rows = guest::load_u32(base, kSlideCourseGridAddress);
  g.last_column = static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 4));
  g.last_row = static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 8));
  g.rows_cached = g.last_row >= 0 && g.last_row < Grid::kCachedRows;
  g.rows_direct = g.rows_cached && g.last_column >= 0;
  if (g.rows_cached) {
    const uint64_t row_bytes = 16 * (uint64_t{static_cast<uint32_t>(g.last_column)} + 1);
    for (int32_t r = 0; r <= g.last_row; ++r) {
      const uint32_t row = guest::load_u32(base, g.rows + 4 * static_cast<uint32_t>(r));
      g.row_address[r] = row;
      g.rows_direct =
          g.rows_direct && (row & 15) == 0 && row + row_bytes <= guest::kHighRegionStart;
      g.row_host[r] = base + row;
    }
  }
  g.zero = image_float(base, 0x823E9434);
  g.one = image_float(base, 0x82063DE0);
  for (uint32_t i = 0; i < 4; ++i) g.c[i] = image_float(base, kSlideCubicCoefficients + 4 * i);
  g.first_end = engine::lanes::load_mat4(base, kSlideFirstSegmentBasis);
  g.last_end = engine::lanes::load_mat4(base, kSlideLastSegmentBasis);
  resolve_segment_kinds(base, g);
  return g;
}

// The control point as stored, row and column taken as given, read as the
// vector load reads it (the low four address bits ignored).
inline Lanes fetch_raw(const uint8_t* base, const Grid& g, int32_t row, int32_t column) {
  if (g.rows_direct && static_cast<uint32_t>(row) <= static_cast<uint32_t>(g.last_row) &&
      static_cast<uint32_t>(column) <= static_cast<uint32_t>(g.last_column)) {
    const __m128i raw = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(g.row_host[row] + 16 * static_cast<uint32_t>(column)));
    return _mm_castsi128_ps(engine::lanes::swap_words(raw));
  }
  const uint32_t points =
      g.rows_cached && static_cast<uint32_t>(row) <= static_cast<uint32_t>(g.last_row)
          ? g.row_address[row]
          : guest::load_u32(base, g.rows + 4 * static_cast<uint32_t>(row));
  return engine::lanes::load_vec(base, (points + 16 * static_cast<uint32_t>(column)) & ~15u);
}

// The control point of row `row` and column `column`, both clamped into the
// grid (first raised to 0, then lowered to the last index).
[[gnu::always_inline]] inline Lanes fetch(const uint8_t* base, const Grid& g, int32_t row,
                                          int32_t column) {
  row = std::min(std::max(row, 0), g.last_row);
  column = std::min(std::max(column, 0), g.last_column);
  if (g.rows_direct) {
    const __m128i raw = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(g.row_host[row] + 16 * static_cast<uint32_t>(column)));
    return _mm_castsi128_ps(engine::lanes::swap_words(raw));
  }
  return fetch_raw(base, g, row, column);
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
inline Segment locate(float zero, float one, float p, int32_t last) {
  if (!(one < p)) return {p, kSlideSegmentFirst, 0, 3};
  const float u = p - static_cast<float>(offset_index(last, -1));
  if (!(u < zero)) return {u, kSlideSegmentLast, offset_index(last, -2), 3};
  const int32_t i = guest::to_s32(p);
  return {p - static_cast<float>(i), kSlideSegmentMiddle, offset_index(i, -1), 4};
}

// ---- Blends ----

// The four points weighed by w0..w3 and summed in order.
template <typename Ops>
inline Lanes cubic_sum(Ops& o, const Lanes (&p)[4], float w0, float w1, float w2, float w3) {
  Lanes r = o.add(o.mul(p[0], splat(w0)), o.mul(p[1], splat(w1)));
  r = o.add(r, o.mul(p[2], splat(w2)));
  return o.add(r, o.mul(p[3], splat(w3)));
}

// The middle segment's weights of its four points at t from the cubic
// coefficients c0..c3 of the image:
//   w0 = c3 t^3 + t^2 + c3 t          w1 = c1 t^3 + c0 t^2 + 1
//   w2 = -c1 t^3 - c2 t^2 - c3 t      w3 = -c3 t^3 + c3 t^2
// and the points summed in order.
inline Lanes cubic_blend(const Grid& g, float t, const Lanes (&p)[4]) {
  const float c0 = g.c[0], c1 = g.c[1], c2 = g.c[2], c3 = g.c[3];
  const float t2 = t * t, t3 = t2 * t;
  const float w0 = (c3 * t3 + t2) + c3 * t;
  const float w1 = (c1 * t3 + c0 * t2) + g.one;
  const float w2 = (-(c1 * t3) - c2 * t2) - c3 * t;
  const float w3 = -(c3 * t3) + c3 * t2;
  Watched watched;
  const Lanes r = cubic_sum(watched, p, w0, w1, w2, w3);
  if (watched.clean()) [[likely]]
    return r;
  Flushed flushed;
  return cubic_sum(flushed, p, w0, w1, w2, w3);
}

// The weights U1 * row 0 + u * row 1 (+ u^2 * row 2) of b and the points
// weighed by them, summed in order.
template <int Points, bool Square, typename Ops>
inline Lanes basis_sum(Ops& o, const Mat4& b, float one, float u, const Lanes* p) {
  Lanes w = o.add(o.mul(engine::lanes::lanes_of(b, 0), splat(one)),
                  o.mul(engine::lanes::lanes_of(b, 1), splat(u)));
  if constexpr (Square) w = o.add(w, o.mul(engine::lanes::lanes_of(b, 2), splat(u * u)));
  alignas(16) float wi[4];
  _mm_store_ps(wi, w);
  Lanes r = o.mul(p[0], splat(wi[0]));
  for (int i = 1; i < Points; ++i) r = o.add(r, o.mul(p[i], splat(wi[i])));
  return r;
}

// The blend of `Points` points with the basis matrix b at u: point i weighs
// lane i of U1 * row 0 + u * row 1 (+ u^2 * row 2 where `Square`), the
// points summed in order. The end segments of a curve blend three points
// with the square term; the derivative blends of the segment-kind routines
// four with it and three without.
template <int Points, bool Square>
inline Lanes basis_blend(float one, const Mat4& b, float u, const Lanes* p) {
  Watched watched;
  const Lanes r = basis_sum<Points, Square>(watched, b, one, u, p);
  if (watched.clean()) [[likely]]
    return r;
  Flushed flushed;
  return basis_sum<Points, Square>(flushed, b, one, u, p);
}

// ---- The one curve rule ----

// A curve through the points point(0) .. point(last) at parameter p: the
// point itself where p is a whole index inside 0..last; the cubic of the
// four points around p inside (1, last - 1); otherwise the quadratic end
// segment of the first or the last three points with its basis matrix (the
// first where p is below the unit value), extrapolated beyond the ends.
// `point` clamps its index.
template <typename Point>
inline Lanes curve_point(const Grid& g, float p, int32_t last, Point point) {
  const float zero = g.zero, one = g.one;
  const int32_t i = guest::to_s32(p);
  const float f = p - static_cast<float>(i);
  if (f == zero && !(p < zero) && !(p > static_cast<float>(last))) return point(i);
  const float before_last = static_cast<float>(offset_index(last, -1));
  if (one < p && p < before_last) {
    const Lanes q[4] = {point(offset_index(i, -1)), point(i), point(offset_index(i, 1)),
                        point(offset_index(i, 2))};
    return cubic_blend(g, f, q);
  }
  const bool first_segment = p < one;
  const float u = first_segment ? p : p - before_last;
  const int32_t first = first_segment ? 0 : offset_index(last, -2);
  const Lanes q[3] = {point(first), point(offset_index(first, 1)), point(offset_index(first, 2))};
  return basis_blend<3, true>(one, first_segment ? g.first_end : g.last_end, u, q);
}

// Row r of the grid at the along-course parameter s.
inline Lanes row_point(const uint8_t* base, const Grid& g, int32_t r, float s) {
  return curve_point(g, s, g.last_column, [&](int32_t k) { return fetch(base, g, r, k); });
}

// Column c of the grid at the lateral parameter x.
inline Lanes column_point(const uint8_t* base, const Grid& g, float x, int32_t c) {
  return curve_point(g, x, g.last_row, [&](int32_t k) { return fetch(base, g, k, c); });
}

// The surface at (x, s): the rows around x evaluated at s, blended across.
inline Lanes surface_point(const uint8_t* base, const Grid& g, float x, float s) {
  return curve_point(g, x, g.last_row, [&](int32_t k) { return row_point(base, g, k, s); });
}

// ---- Tangents and normal ----

// The derivative of a segment's curve by the segment-kind routine the image's
// table names for the segment's kind (points by value, u in f1, result in
// v1). The known routines are the segment blend entries; their blend is
// formed here. Any other routine is called.
Lanes segment_derivative(PPCContext& ctx, uint8_t* base, const Grid& g, const Segment& s,
                         const Lanes (&p)[4]);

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

// The surface point (unless `with_point` is false) and both tangents at
// (x, s), evaluated as the surface point, the lateral tangent and the
// along-course tangent are, in that order; each control point and each row
// at s they share is evaluated once.
struct SurfaceFrame {
  Lanes point, lateral, along;
};
SurfaceFrame surface_frame(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s,
                           bool with_point = true);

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

// v scaled to unit length over x, y and z (all four lanes), by the estimate r
// of 1 / sqrt(q) refined once as r + r (0.5 - 0.5 q r^2); zero length gives
// the zero vector.
inline Lanes normalised(Lanes v) {
  const float q = squared_length(v);
  if (q == 0.0f) return _mm_setzero_ps();
  const float r = guest::flush_denormal(1.0f / std::sqrt(q));
  const float refined = r + r * (0.5f - ((0.5f * q) * r) * r);
  return mul(v, splat(guest::flush_denormal(refined)));
}

}  // namespace velra::game::water_slide::course
