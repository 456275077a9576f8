// Arithmetic shared by the craft physics routines of the first worker thread
// (set-up, substep, trick timing, motion figures and speed figures): image
// floats and doubles read at every use, the vector helpers of the model slot
// layer (lengths and unit vectors by the refined reciprocal square root, a
// zero vector staying zero) and the clamps by which these routines keep a
// factor inside its range. A clamp keeps its value while the test against the
// bound holds and otherwise takes the replacement the image supplies (most
// often the bound's own value); a value that is not a number fails the test.
#pragma once

#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "fused_inline.h"
#include "guest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::watercraft::craft_math {

namespace engine = ::velra::game::engine;

using engine::Mat4;
using engine::Vec4;
using model_slots::add;
using model_slots::cross3;
using model_slots::dot3;
using model_slots::length3;
using model_slots::mul;
using model_slots::normalize3;
using model_slots::refined_rsqrt;
using model_slots::scale;
using model_slots::splat;
using model_slots::sub;

// The rest value and the unit factor of the craft code.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
// The doubles that stand for 0 and 1 in the clamps.
constexpr uint32_t kClampLow = 0x823EB800;
constexpr uint32_t kClampHigh = 0x823EB870;
constexpr uint32_t kClampNegative = 0x823EB878;

inline float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline float d(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// x while x - lo >= 0, else `low`.
inline float at_least(float x, float lo, float low) { return x - lo >= 0.0f ? x : low; }
// x while x - hi < 0, else `high`.
inline float below(float x, float hi, float high) { return x - hi < 0.0f ? x : high; }
// x kept in [0, hi): `low` below zero, `high` from hi on.
inline float saturate(float x, float hi, float low, float high) {
  return below(at_least(x, 0.0f, low), hi, high);
}
// The select the race code builds its clamp and its sign values of: a while
// v >= 0, else b (a value that is not a number takes b).
inline float select_sign(float v, float a, float b) { return v >= 0.0f ? a : b; }
// The race code's clamp to 0 <= x < 1: x below zero or not a number becomes
// the image's low double, and then a value (the low double too) at or above
// ONE becomes the high double.
inline float unit_clamp(const uint8_t* base, float x) {
  const float x1 = select_sign(x, x, d(base, kClampLow));
  return select_sign(x1 - k(base, kOne), d(base, kClampHigh), x1);
}
// The sign value of x: the high double from zero up, else the negative one.
inline float unit_sign(const uint8_t* base, float x) {
  return select_sign(x, d(base, kClampHigh), d(base, kClampNegative));
}

// A point (with row 3) and a direction (without it) through the rows of m,
// row 0 term first.
inline Vec4 point_through(const Vec4& p, const Mat4& m) {
  Vec4 out;
  for (int j = 0; j < 4; ++j) {
    float s = guest::flush_denormal(p[0] * m.m[0][j]);
    s = guest::flush_denormal(s + guest::flush_denormal(p[1] * m.m[1][j]));
    s = guest::flush_denormal(s + guest::flush_denormal(p[2] * m.m[2][j]));
    out[j] = guest::flush_denormal(s + m.m[3][j]);
  }
  return out;
}
inline Vec4 direction_through(const Vec4& p, const Mat4& m) {
  Vec4 out;
  for (int j = 0; j < 4; ++j) {
    float s = guest::flush_denormal(p[0] * m.m[0][j]);
    s = guest::flush_denormal(s + guest::flush_denormal(p[1] * m.m[1][j]));
    out[j] = guest::flush_denormal(s + guest::flush_denormal(p[2] * m.m[2][j]));
  }
  return out;
}

// b (x) a, the quaternion product the rider pose uses: for b = (bx, by, bz,
// bw) and a = (ax, ay, az, aw), x = aw bx + ax bw + az by - ay bz and so on.
inline Vec4 quaternion_product(const Vec4& b, const Vec4& a) {
  const auto f = guest::flush_denormal;
  return {f(f(f(f(a[3] * b[0]) + f(a[0] * b[3])) + f(a[2] * b[1])) - f(a[1] * b[2])),
          f(f(f(f(a[3] * b[1]) + f(a[1] * b[3])) + f(a[0] * b[2])) - f(a[2] * b[0])),
          f(f(f(f(a[3] * b[2]) + f(a[2] * b[3])) + f(a[1] * b[0])) - f(a[0] * b[1])),
          f(f(f(f(a[3] * b[3]) - f(a[0] * b[0])) - f(a[1] * b[1])) - f(a[2] * b[2]))};
}

// The integer frame step: trunc(frame step * K(0x821CB16C) + K(0x820BD90C)),
// the sum rounded to single, saturating, as a float.
inline float whole_frame_step(const uint8_t* base) {
  const float sum = guest::load_f32(base, 0x833B84CC) * k(base, 0x821CB16C) + k(base, 0x820BD90C);
  return static_cast<float>(guest::to_s32(sum));
}

// ---- The same arithmetic on four host lanes at once ----
//
// The substep and the interaction pass run for every craft four times a pass;
// their vector steps work on SSE registers (host lane i is element i), each
// operation rounded and flushed as the scalar helpers above and those of the
// model slot layer round and flush it, so the results are the same bits.
namespace lanes {

namespace el = ::velra::game::engine::lanes;
using L = __m128;

// el::flush with the common case taken by a predicted branch: a lane needs
// flushing only when its exponent bits are zero and its fraction is not, that
// is when (bits << 1) - 1 lies below 0x00FFFFFF taken unsigned. Those lanes
// are rare, so the result is v itself without waiting for the mask.
inline L flush(L v) {
  const __m128i twice = _mm_slli_epi32(_mm_castps_si128(v), 1);
  const __m128i biased = _mm_add_epi32(twice, _mm_set1_epi32(0x7FFFFFFF));
  const __m128i tiny = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int32_t>(0x80FFFFFFu)), biased);
  if (_mm_movemask_ps(_mm_castsi128_ps(tiny)) == 0) [[likely]]
    return v;
  return el::flush(v);
}

inline L load(const uint8_t* base, uint32_t address) { return el::load_vec(base, address); }
inline void store(uint8_t* base, uint32_t address, L v) { el::store_vec(base, address, v); }
// The same at a host address inside a record (records never straddle the
// high region's start), without the guest address translation of each access.
inline L load_at(const uint8_t* p) {
  return _mm_castsi128_ps(el::swap_words(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
inline void store_at(uint8_t* p, L v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), el::swap_words(_mm_castps_si128(v)));
}
inline L splat(float x) { return _mm_set1_ps(x); }
inline L add(L a, L b) { return flush(_mm_add_ps(a, b)); }
inline L sub(L a, L b) { return flush(_mm_sub_ps(a, b)); }
inline L mul(L a, L b) { return flush(_mm_mul_ps(a, b)); }
inline L scale(L a, float s) { return mul(a, splat(s)); }
template <int i>
inline float lane(L v) {
  return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i)));
}
// v with lane y replaced (in registers: a stored and reloaded vector would
// stall the load).
inline L with_lane1(L v, float y) {
  const L xy = _mm_unpacklo_ps(v, _mm_set1_ps(y));  // (x, y', y, y')
  return _mm_shuffle_ps(xy, v, _MM_SHUFFLE(3, 2, 1, 0));
}
inline L of(const Vec4& v) { return _mm_loadu_ps(v.data()); }
inline Vec4 vec(L v) {
  Vec4 out;
  _mm_storeu_ps(out.data(), v);
  return out;
}
// A vector register of the context (element i in host lane 3 - i), and back
// (denormals flushed, as engine::set_vreg does).
inline void set_vreg(PPCContext& ctx, int n, L v) {
  const L f = flush(v);
  _mm_storeu_ps(ctx.v[n].f32, _mm_shuffle_ps(f, f, _MM_SHUFFLE(0, 1, 2, 3)));
}
inline L vreg(const PPCContext& ctx, int n) {
  const L v = _mm_loadu_ps(ctx.v[n].f32);
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}
inline L row_of(const Mat4& m, int i) { return _mm_loadu_ps(m.m[i]); }

// point_through and direction_through.
inline L point_through(L p, const Mat4& m) {
  L s = mul(_mm_shuffle_ps(p, p, 0x00), row_of(m, 0));
  s = add(s, mul(_mm_shuffle_ps(p, p, 0x55), row_of(m, 1)));
  s = add(s, mul(_mm_shuffle_ps(p, p, 0xAA), row_of(m, 2)));
  return add(s, row_of(m, 3));
}
inline L direction_through(L p, const Mat4& m) {
  L s = mul(_mm_shuffle_ps(p, p, 0x00), row_of(m, 0));
  s = add(s, mul(_mm_shuffle_ps(p, p, 0x55), row_of(m, 1)));
  return add(s, mul(_mm_shuffle_ps(p, p, 0xAA), row_of(m, 2)));
}

// model_slots::dot3, refined_rsqrt, normalize3 and length3.
inline float dot3(L a, L b) {
  const auto f = guest::flush_denormal;
  float s = f(lane<0>(a) * lane<0>(b));
  s = f(guest::fma_inline(lane<1>(a), lane<1>(b), s));
  return f(guest::fma_inline(lane<2>(a), lane<2>(b), s));
}
inline float refined_rsqrt(float x) {
  const auto f = guest::flush_denormal;
  const float y = f(1.0f / std::sqrt(x));
  const float t = f(guest::fma_inline(f(0.5f * x), f(y * y), -0.5f));
  return f(guest::fma_inline(-y, t, y));
}
inline L normalize3(L v) {
  const float s = dot3(v, v);
  if (s == 0.0f) return splat(s);
  return scale(v, refined_rsqrt(s));
}
inline float length3(L v) {
  const float s = dot3(v, v);
  return s == 0.0f ? s : guest::flush_denormal(s * refined_rsqrt(s));
}

// model_slots::cross3: a.yzx * b.zxy - a.zxy * b.yzx, the second product
// subtracted with one rounding (lane w: a.w * b.w - a.w * b.w).
inline L cross3(L a, L b) {
  constexpr int kYzx = _MM_SHUFFLE(3, 0, 2, 1), kZxy = _MM_SHUFFLE(3, 1, 0, 2);
  const L p = mul(_mm_shuffle_ps(a, a, kYzx), _mm_shuffle_ps(b, b, kZxy));
  const L l = _mm_xor_ps(_mm_shuffle_ps(a, a, kZxy), _mm_set1_ps(-0.0f));
  return flush(guest::fma_inline(l, _mm_shuffle_ps(b, b, kYzx), p));
}

}  // namespace lanes

}  // namespace velra::game::watercraft::craft_math
