// Vector primitives of the model slot layer's constraints, collision shapes
// and vertex write-back, formed as the guest's vector unit forms them: four
// single-precision lanes, dot products and lengths over x, y and z, the
// reciprocal square root as an estimate refined by one Newton step, and
// denormal results flushed to zero.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::model_slots {

namespace engine = ::velra::game::engine;
using engine::load_vec4;
using engine::store_vec4;
using engine::Vec4;

// Floats of the game image (read at every use).
constexpr uint32_t kK0 = 0x823E9434;         // the zero-like filler
constexpr uint32_t kK1 = 0x82063DE0;         // the unit-like factor
constexpr uint32_t kK2 = 0x820BD90C;         // the slab's rounding factor, a link's share
constexpr uint32_t kK3 = 0x820021F0;         // the shortest share of a clamped length
constexpr uint32_t kAngleUnit = 0x823EB9AC;  // angle units to radians

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

inline float flush(float v) { return guest::flush_denormal(v); }

inline Vec4 splat(float v) { return {v, v, v, v}; }
inline Vec4 add(const Vec4& a, const Vec4& b) {
  return {flush(a[0] + b[0]), flush(a[1] + b[1]), flush(a[2] + b[2]), flush(a[3] + b[3])};
}
inline Vec4 sub(const Vec4& a, const Vec4& b) {
  return {flush(a[0] - b[0]), flush(a[1] - b[1]), flush(a[2] - b[2]), flush(a[3] - b[3])};
}
inline Vec4 mul(const Vec4& a, const Vec4& b) {
  return {flush(a[0] * b[0]), flush(a[1] * b[1]), flush(a[2] * b[2]), flush(a[3] * b[3])};
}
inline Vec4 scale(const Vec4& a, float s) { return mul(a, splat(s)); }
inline Vec4 negate(const Vec4& a) { return {-a[0], -a[1], -a[2], -a[3]}; }
// a * s + c lane by lane, each lane rounded once.
inline Vec4 madd(const Vec4& a, float s, const Vec4& c) {
  Vec4 out;
  for (int l = 0; l < 4; ++l) out[l] = flush(guest::fma(a[l], s, c[l]));
  return out;
}

// dot3(a, b) = a.x*b.x + a.y*b.y + a.z*b.z, the products summed in order.
// The fused steps below, by guest::fma or, in the builds for a processor
// with the fused instruction, by that instruction (one rounding either way,
// so the same bits).
struct LibraryFma {
  static float fma(float a, float b, float c) { return guest::fma(a, b, c); }
};
#if !defined(_WIN32)
struct ProcessorFma {
  [[gnu::always_inline]] static inline float fma(float a, float b, float c) {
    return __builtin_fmaf(a, b, c);
  }
};
#endif

template <typename Fma>
[[gnu::always_inline]] inline float dot3_with(const Vec4& a, const Vec4& b) {
  float s = flush(a[0] * b[0]);
  s = flush(Fma::fma(a[1], b[1], s));
  return flush(Fma::fma(a[2], b[2], s));
}
inline float dot3(const Vec4& a, const Vec4& b) { return dot3_with<LibraryFma>(a, b); }

// 1/sqrt(x): the estimate refined by y <- y - y*(x/2*y*y - 1/2).
template <typename Fma>
[[gnu::always_inline]] inline float refined_rsqrt_with(float x) {
  const float y = flush(1.0f / std::sqrt(x));
  const float t = flush(Fma::fma(flush(0.5f * x), flush(y * y), -0.5f));
  return flush(Fma::fma(-y, t, y));
}
inline float refined_rsqrt(float x) { return refined_rsqrt_with<LibraryFma>(x); }

// v / |v| over x, y and z (all four lanes scaled); the zero vector when
// dot3(v, v) is 0.
template <typename Fma>
[[gnu::always_inline]] inline Vec4 normalize3_with(const Vec4& v) {
  const float s = dot3_with<Fma>(v, v);
  if (s == 0.0f) return splat(s);
  return scale(v, refined_rsqrt_with<Fma>(s));
}
template <typename Fma>
[[gnu::always_inline]] inline float length3_with(const Vec4& v) {
  const float s = dot3_with<Fma>(v, v);
  return s == 0.0f ? s : flush(s * refined_rsqrt_with<Fma>(s));
}
#if !defined(_WIN32)
__attribute__((target("fma"))) inline Vec4 normalize3_by_processor(const Vec4& v) {
  return normalize3_with<ProcessorFma>(v);
}
__attribute__((target("fma"))) inline float length3_by_processor(const Vec4& v) {
  return length3_with<ProcessorFma>(v);
}
#endif

inline Vec4 normalize3(const Vec4& v) {
#if !defined(_WIN32)
  if (engine::lanes::processor_fuses()) return normalize3_by_processor(v);
#endif
  return normalize3_with<LibraryFma>(v);
}
inline float length3(const Vec4& v) {
#if !defined(_WIN32)
  if (engine::lanes::processor_fuses()) return length3_by_processor(v);
#endif
  return length3_with<LibraryFma>(v);
}

// sqrt(x) as x * rsqrt(x); 0 and infinity pass through, a negative x is NaN.
inline float refined_sqrt(float x) {
  if (x == 0.0f || std::isinf(x)) return x;
  return flush(x * refined_rsqrt(x));
}

// v with its length n clamped into [lo, hi]: unchanged when n lies inside
// (or when both tests hold), else its direction at length lo or hi.
inline Vec4 clamp_length(const Vec4& v, float lo, float hi) {
  const float n = length3(v);
  const bool above = hi < n, below = n < lo;
  if (above == below) return v;
  return scale(normalize3(v), below ? lo : hi);
}

// Every NaN lane of v taken from the same lane of the fallback.
inline Vec4 repair_nan(const Vec4& v, const Vec4& fallback) {
  Vec4 out = v;
  for (int l = 0; l < 4; ++l)
    if (std::isnan(out[l])) out[l] = fallback[l];
  return out;
}

// a x b lane by lane as a.yzx * b.zxy - a.zxy * b.yzx (the w lane a.w * b.w
// - a.w * b.w), the second product subtracted with one rounding.
inline Vec4 cross3(const Vec4& a, const Vec4& b) {
  const Vec4 p = mul({a[1], a[2], a[0], a[3]}, {b[2], b[0], b[1], b[3]});
  const Vec4 l{a[2], a[0], a[1], a[3]}, r{b[1], b[2], b[0], b[3]};
  Vec4 out;
  for (int i = 0; i < 4; ++i) out[i] = flush(guest::fma(-l[i], r[i], p[i]));
  return out;
}

// A point through the rows of a matrix: ((r3 + z*r2) + y*r1) + x*r0.
inline Vec4 through_matrix(const engine::Mat4& m, float x, float y, float z) {
  Vec4 out;
  _mm_storeu_ps(out.data(), engine::lanes::transform_point(m, x, y, z));
  return out;
}

// An angle in the game's integer units as radians: the integer through
// double to single, times the unit float, rounded to single.
inline float units_to_radians(const uint8_t* base, int32_t units) {
  return static_cast<float>(static_cast<double>(units)) * image_float(base, kAngleUnit);
}

}  // namespace velra::game::model_slots
