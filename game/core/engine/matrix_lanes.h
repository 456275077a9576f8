// Matrix and vector helpers for inner loops, on the host's four-lane SSE
// registers: the same arithmetic and guest accesses as multiply,
// transform_point, refined_reciprocal, load_mat4, store_mat4, matrix_argument
// and pass_matrix of shader_state.h, operation for operation and in the same
// order (so bit for bit the same results), with one row of four lanes per
// instruction instead of one float.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::engine::lanes {

// Each lane whose exponent bits are zero (a denormal or a zero) becomes the
// zero of its sign; the others are kept.
inline __m128 flush(__m128 v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i tiny =
      _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), _mm_setzero_si128());
  return _mm_castsi128_ps(_mm_andnot_si128(_mm_and_si128(tiny, _mm_set1_epi32(0x7FFFFFFF)), bits));
}

inline __m128 lanes_of(const Mat4& m, int i) { return _mm_loadu_ps(m.m[i]); }
inline void set_lanes(Mat4& m, int i, __m128 v) { _mm_storeu_ps(m.m[i], v); }

// A x B as multiply forms it: element (i, j) is ((a_i0 b_0j + a_i1 b_1j) +
// a_i2 b_2j) + a_i3 b_3j, rounded at every step and flushed once at the end.
inline Mat4 multiply(const Mat4& a, const Mat4& b) {
  const __m128 b0 = lanes_of(b, 0), b1 = lanes_of(b, 1), b2 = lanes_of(b, 2), b3 = lanes_of(b, 3);
  Mat4 out;
  for (int i = 0; i < 4; ++i) {
    __m128 s = _mm_mul_ps(_mm_set1_ps(a.m[i][0]), b0);
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][1]), b1));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][2]), b2));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(a.m[i][3]), b3));
    set_lanes(out, i, flush(s));
  }
  return out;
}

// a * b + c lane by lane, rounded once as guest::fma rounds it: by the host's
// fused instruction where the processor has one and guest::fma takes the
// processor's (not on Windows, whose guest::fma is its own), else lane by
// lane through guest::fma.
#if !defined(_WIN32)
__attribute__((target("fma"))) inline __m128 fused_by_processor(__m128 a, __m128 b, __m128 c) {
  return _mm_fmadd_ps(a, b, c);
}
inline bool processor_fuses() {
  static const bool fuses = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
  }();
  return fuses;
}
#endif
inline __m128 fused(__m128 a, __m128 b, __m128 c) {
#if !defined(_WIN32)
  if (processor_fuses()) return fused_by_processor(a, b, c);
#endif
  alignas(16) float x[4], y[4], z[4];
  _mm_store_ps(x, a);
  _mm_store_ps(y, b);
  _mm_store_ps(z, c);
  for (int l = 0; l < 4; ++l) x[l] = guest::fma(x[l], y[l], z[l]);
  return _mm_load_ps(x);
}

inline __m128 negated(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }

// refined_reciprocal of shader_state.h on each lane: the estimate 1 / x
// refined twice by Newton steps, the estimate itself where the first step
// gives a NaN.
#if !defined(_WIN32)
__attribute__((target("fma"))) inline __m128 refined_reciprocal_by_processor(__m128 x) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 e = flush(_mm_div_ps(one, x));
  const __m128 s = flush(_mm_fmadd_ps(e, flush(_mm_fmadd_ps(negated(e), x, one)), e));
  const __m128 f = flush(_mm_fmadd_ps(s, flush(_mm_fmadd_ps(negated(x), s, one)), s));
  const __m128 nan = _mm_cmpunord_ps(s, s);
  return _mm_or_ps(_mm_and_ps(nan, e), _mm_andnot_ps(nan, f));
}
#endif
inline __m128 refined_reciprocal(__m128 x) {
#if !defined(_WIN32)
  if (processor_fuses()) return refined_reciprocal_by_processor(x);
#endif
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 e = flush(_mm_div_ps(one, x));
  const __m128 s = flush(fused(e, flush(fused(negated(e), x, one)), e));
  const __m128 f = flush(fused(s, flush(fused(negated(x), s, one)), s));
  const __m128 nan = _mm_cmpunord_ps(s, s);
  return _mm_or_ps(_mm_and_ps(nan, e), _mm_andnot_ps(nan, f));
}

// The byte order of every 32-bit lane reversed.
inline __m128i swap_words(__m128i v) {
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);  // halves of each word
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// 16 big-endian floats at a guest address; a matrix that straddles the high
// region's start goes float by float.
inline Mat4 load_mat4(const uint8_t* base, uint32_t address) {
  if (guest::crosses_high_region(address, 64)) return engine::load_mat4(base, address);
  const uint8_t* at = guest::host_ptr(base, address);
  Mat4 m;
  for (int i = 0; i < 4; ++i) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    set_lanes(m, i, _mm_castsi128_ps(swap_words(raw)));
  }
  return m;
}

// Row by row, in address order, as store_mat4 writes them.
inline void store_mat4(uint8_t* base, uint32_t address, const Mat4& m) {
  if (guest::crosses_high_region(address, 64)) return engine::store_mat4(base, address, m);
  uint8_t* at = guest::host_ptr(base, address);
  for (int i = 0; i < 4; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16 * i),
                     swap_words(_mm_castps_si128(lanes_of(m, i))));
}

// Four big-endian floats at a guest address, and back.
inline __m128 load_vec(const uint8_t* base, uint32_t address) {
  if (guest::crosses_high_region(address, 16)) {
    const Vec4 v = load_vec4(base, address);
    return _mm_loadu_ps(v.data());
  }
  const __m128i raw =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(guest::host_ptr(base, address)));
  return _mm_castsi128_ps(swap_words(raw));
}
inline void store_vec(uint8_t* base, uint32_t address, __m128 v) {
  if (guest::crosses_high_region(address, 16)) {
    Vec4 four;
    _mm_storeu_ps(four.data(), v);
    return store_vec4(base, address, four);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, address)),
                   swap_words(_mm_castps_si128(v)));
}

// transform_point of shader_state.h with the rows of m: ((z r2 + r3) + y r1)
// + x r0, each step fused, flushed at the end.
inline __m128 transform_point(const Mat4& m, float x, float y, float z) {
  __m128 e = fused(_mm_set1_ps(z), lanes_of(m, 2), lanes_of(m, 3));
  e = fused(_mm_set1_ps(y), lanes_of(m, 1), e);
  e = fused(_mm_set1_ps(x), lanes_of(m, 0), e);
  return flush(e);
}

// transform_point of four points (x[k], y[k], z) through m at once.
#if !defined(_WIN32)
__attribute__((target("fma"))) inline void transform_points_by_processor(
    const Mat4& m, const float (&x)[4], const float (&y)[4], float z, __m128 (&out)[4]) {
  const __m128 r0 = lanes_of(m, 0), r1 = lanes_of(m, 1);
  const __m128 zr = _mm_fmadd_ps(_mm_set1_ps(z), lanes_of(m, 2), lanes_of(m, 3));
  for (int k = 0; k < 4; ++k)
    out[k] = flush(_mm_fmadd_ps(_mm_set1_ps(x[k]), r0, _mm_fmadd_ps(_mm_set1_ps(y[k]), r1, zr)));
}
#endif
inline void transform_points(const Mat4& m, const float (&x)[4], const float (&y)[4], float z,
                             __m128 (&out)[4]) {
#if !defined(_WIN32)
  if (processor_fuses()) return transform_points_by_processor(m, x, y, z, out);
#endif
  for (int k = 0; k < 4; ++k) out[k] = transform_point(m, x[k], y[k], z);
}

// matrix_argument and pass_matrix of shader_state.h, inline so that a
// constant `first` leaves only the register moves and the stack doublewords.
inline Mat4 matrix_argument(const PPCContext& ctx, const uint8_t* base, int first) {
  // Doubleword k holds elements 2k (high word) and 2k + 1 (low word).
  const auto lanes_pair = [&](int k) -> int64_t {
    const int slot = first + k;
    const uint64_t d =
        slot <= 7 ? guest::call_argument(ctx, base, static_cast<uint32_t>(slot))
                  : guest::load_u64(base, matrix_dword_address(guest::r32(ctx.r1), first, k));
    return static_cast<int64_t>((d << 32) | (d >> 32));
  };
  Mat4 m;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
    set_lanes(m, i, _mm_castsi128_ps(_mm_set_epi64x(lanes_pair(2 * i + 1), lanes_pair(2 * i))));
  return m;
}

inline void pass_matrix(PPCContext& ctx, uint8_t* base, const Mat4& m, int first) {
  const uint32_t sp = guest::r32(ctx.r1);
  for (int k = 0; k < 8; ++k) {
    const uint64_t d = (uint64_t{std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2])} << 32) |
                       std::bit_cast<uint32_t>(m.m[k / 2][(k % 2) * 2 + 1]);
    if (first + k <= 7) {
      ctx.gpr(3 + first + k) = d;
    } else {
      guest::store_u64(base, matrix_dword_address(sp, first, k), d);
    }
  }
}

}  // namespace velra::game::engine::lanes
