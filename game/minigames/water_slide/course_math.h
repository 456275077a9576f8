// The course evaluation's arithmetic, shared by the surface sampling, the
// surface point, the segment blends and the projection: the image constants
// of a curve, the one curve rule by which a row, a column and the surface
// are evaluated, the cubic blend of a middle segment, the lengths the
// projection compares, and the guest calls by which the course routines
// reach one another. Vector work is four single-precision lanes, every
// product and sum rounded on its own and denormal results flushed, as the
// guest's vector unit forms it; the weights of a segment are scalar singles.
//
// The course routines call one another through their table entries, as the
// guest does (a fetch per control point, a row evaluation per row, a
// segment-kind routine per tangent): hooks over any of them see every call.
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
// bits) as four lanes.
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

// ---- Curve constants ----

// The zero and unit values and the cubic coefficients c0..c3 of the middle
// weights, as the image holds them.
constexpr uint32_t kCourseZero = 0x823E9434;
constexpr uint32_t kCourseUnit = 0x82063DE0;
struct CurveConstants {
  float zero, one;
  float c[4];
};
inline CurveConstants curve_constants(const uint8_t* base) {
  CurveConstants k;
  k.zero = image_float(base, kCourseZero);
  k.one = image_float(base, kCourseUnit);
  for (uint32_t i = 0; i < 4; ++i) k.c[i] = image_float(base, kSlideCubicCoefficients + 4 * i);
  return k;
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
inline Lanes cubic_blend(const CurveConstants& k, float t, const Lanes (&p)[4]) {
  const float c0 = k.c[0], c1 = k.c[1], c2 = k.c[2], c3 = k.c[3];
  const float t2 = t * t, t3 = t2 * t;
  const float w0 = (c3 * t3 + t2) + c3 * t;
  const float w1 = (c1 * t3 + c0 * t2) + k.one;
  const float w2 = (-(c1 * t3) - c2 * t2) - c3 * t;
  const float w3 = -(c3 * t3) + c3 * t2;
  Watched watched;
  const Lanes r = cubic_sum(watched, p, w0, w1, w2, w3);
  if (watched.clean()) [[likely]]
    return r;
  Flushed flushed;
  return cubic_sum(flushed, p, w0, w1, w2, w3);
}

// ---- The one curve rule ----

// A curve through the points point(0) .. point(last) at parameter p: the
// point itself where p is a whole index inside 0..last; the cubic of the
// four points around p inside (1, last - 1); otherwise the quadratic end
// segment of the first or the last three points, extrapolated beyond the
// ends: end(first_segment, u, first index) (the first segment where p is
// below the unit value). `point` clamps its index.
template <typename Point, typename End>
inline Lanes curve_point(const CurveConstants& k, float p, int32_t last, Point point, End end) {
  const float zero = k.zero, one = k.one;
  const int32_t i = guest::to_s32(p);
  const float f = p - static_cast<float>(i);
  if (f == zero && !(p < zero) && !(p > static_cast<float>(last))) return point(i);
  const float before_last = static_cast<float>(offset_index(last, -1));
  if (one < p && p < before_last) {
    const Lanes q[4] = {point(offset_index(i, -1)), point(i), point(offset_index(i, 1)),
                        point(offset_index(i, 2))};
    return cubic_blend(k, f, q);
  }
  const bool first_segment = p < one;
  return end(first_segment, first_segment ? p : p - before_last,
             first_segment ? 0 : offset_index(last, -2));
}

// ---- The grid ----

// The grid's last column and last row index, as the record holds them.
inline int32_t last_column(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 4));
}
inline int32_t last_row(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 8));
}

// The control point of row `row` and column `column`, both clamped into the
// grid (first raised to 0, then lowered to the last index), read as the
// vector load reads it (the low four address bits ignored). The fetch
// routine's rule; the end segments of a row and of a column read their
// points by it in line, as the guest does.
inline Lanes clamped_point(const uint8_t* base, int32_t row, int32_t column) {
  row = std::min(std::max(row, 0), last_row(base));
  column = std::min(std::max(column, 0), last_column(base));
  const uint32_t points = guest::load_u32(
      base, guest::load_u32(base, kSlideCourseGridAddress) + 4 * static_cast<uint32_t>(row));
  return engine::lanes::load_vec(base, (points + 16 * static_cast<uint32_t>(column)) & ~15u);
}

// ---- Guest calls of the course routines ----
//
// Each passes its arguments in the registers the routine takes (the caller
// names the routine's table entry), through a 16-byte aligned scratch vector
// of the caller's frame where the routine stores its result, and returns
// the result.

// The caller's frame of a routine that hands points to a blend: the points
// go to the outgoing argument area (stack argument 8 on, after the matrix
// passed in r3..r10), the scratch vector after it. A frame's last 8 bytes
// hold the link register its routine was entered with.
constexpr uint32_t kBlendCallerFrame = 0xB0;
constexpr uint32_t kBlendCallerScratch = 0x90;

// The fetch routine: the control point (row, column), clamped. Points and
// rows are read back from memory, as stored (a vector register flushes a
// denormal lane the guest's load and store keep).
inline Lanes fetch_call(PPCContext& ctx, uint8_t* base, PPCFunc* fetch, uint32_t scratch,
                        int32_t row, int32_t column) {
  ctx.r3 = scratch;
  ctx.r5 = static_cast<uint32_t>(row);
  ctx.r6 = static_cast<uint32_t>(column);
  fetch(ctx, base);
  return load(base, scratch);
}

// The row evaluation: row `row` at the along-course parameter s.
inline Lanes row_call(PPCContext& ctx, uint8_t* base, PPCFunc* row_evaluation, uint32_t scratch,
                      int32_t row, float s) {
  ctx.r3 = scratch;
  ctx.r4 = kSlideCourseGridAddress;
  ctx.r5 = static_cast<uint32_t>(row);
  ctx.f1 = s;
  row_evaluation(ctx, base);
  return load(base, scratch);
}

// The end-segment blend of three points at u with the first or the last
// segment's basis: the 64-byte basis by value in r3..r10, the points in the
// outgoing argument area of the caller's frame (stack pointer `sp`); v1.
inline Lanes end_blend_call(PPCContext& ctx, uint8_t* base, PPCFunc* blend, uint32_t sp,
                            bool first_segment, float u, const Lanes (&p)[3]) {
  const uint32_t basis = first_segment ? kSlideFirstSegmentBasis : kSlideLastSegmentBasis;
  const uint32_t area = guest::stack_arg_address(sp, 8);
  for (uint32_t i = 0; i < 3; ++i) engine::lanes::store_vec(base, area + 16 * i, p[i]);
  for (uint32_t k = 0; k < 8; ++k) ctx.gpr(3 + k) = guest::load_u64(base, basis + 8 * k);
  ctx.f1 = u;
  blend(ctx, base);
  return vreg(ctx, 1);
}

// A vector routine of (r3 = destination, f1 = x, f2 = s, r4 = the grid
// record): the surface point, the tangents and the normal; the vector it
// stores.
inline Lanes at_call(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t scratch, float x,
                     float s) {
  ctx.r3 = scratch;
  ctx.r4 = kSlideCourseGridAddress;
  ctx.f1 = x;
  ctx.f2 = s;
  routine(ctx, base);
  return load(base, scratch);
}

// ---- Cross product ----

// b x a over x, y and z, each lane as b.y a.z - b.z a.y and so on; the w lane
// is b.w a.w - b.w a.w (zero for finite input).
inline Lanes cross(Lanes b, Lanes a) {
  const Lanes b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));  // y z x w
  const Lanes a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));  // z x y w
  const Lanes b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
  const Lanes a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  return sub(mul(b1, a2), mul(b2, a1));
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
