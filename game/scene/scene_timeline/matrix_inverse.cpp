// Determinant and inverse of a 4x4 matrix, matrix services of the scene
// timeline player that the whole engine calls. Both work as the guest's vector
// unit does: single precision, every product, difference and sum rounded on
// its own (nothing fused), denormal inputs and results taken as zero. The
// order of the operations is kept exactly, since it decides the last bits and
// the signs of zero results that callers compare.
#include <bit>
#include <limits>

#include "core/engine/shader_state.h"
#include "core/engine/vector_lanes.h"

using namespace velra::game::engine;
namespace lanes = velra::game::engine::lanes;

namespace {

// A denormal to zero of its sign, as guest::flush_denormal, by the exponent
// bits alone and without a branch: this runs some two hundred times an
// inverse.
inline float flush_denormal(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint32_t keep = 0x80000000u | (0u - static_cast<uint32_t>((bits & 0x7F800000u) != 0));
  return std::bit_cast<float>(bits & keep);
}

inline float mul(float a, float b) { return flush_denormal(a * b); }
inline float sub(float a, float b) { return flush_denormal(a - b); }
inline float add(float a, float b) { return flush_denormal(a + b); }

// Lane by lane, as the vector unit works, four lanes at once.
using lanes::Lanes;
using lanes::mul;
using lanes::sub;
template <int X, int Y, int Z, int W>
inline Lanes pick(Lanes v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X));
}
// The lanes whose mask bit is set negated.
template <bool X, bool Y, bool Z, bool W>
inline Lanes negate(Lanes v) {
  const float m = -0.0f;
  return _mm_xor_ps(v, _mm_setr_ps(X ? m : 0.0f, Y ? m : 0.0f, Z ? m : 0.0f, W ? m : 0.0f));
}

// The four 3x3 minors of the row whose elements multiply them, from the other
// three rows c, a, b. Lane k pairs the columns P = (2, 2, 1, 1), Q = (3, 3,
// 3, 2) and R = (1, 0, 0, 0), the three columns other than k:
//   T = aP bQ - aQ bP,  U = aP bR - aR bP,  V = aQ bR - aR bQ,
//   minor = T cR - (U cQ - V cP).
// The determinant forms T as the negation of its reversed difference
// (`negated_first`): the same value, but a zero comes out -0.
template <bool negated_first>
inline Lanes row_minors(Lanes c, Lanes a, Lanes b) {
  const Lanes aP = pick<2, 2, 1, 1>(a), aQ = pick<3, 3, 3, 2>(a), aR = pick<1, 0, 0, 0>(a);
  const Lanes bP = pick<2, 2, 1, 1>(b), bQ = pick<3, 3, 3, 2>(b), bR = pick<1, 0, 0, 0>(b);
  Lanes T;
  if constexpr (negated_first) {
    T = negate<true, true, true, true>(sub(mul(aQ, bP), mul(aP, bQ)));
  } else {
    T = sub(mul(aP, bQ), mul(aQ, bP));
  }
  const Lanes U = sub(mul(aP, bR), mul(aR, bP));
  const Lanes V = sub(mul(aQ, bR), mul(aR, bQ));
  return sub(mul(T, pick<1, 0, 0, 0>(c)),
             sub(mul(U, pick<3, 3, 3, 2>(c)), mul(V, pick<2, 2, 1, 1>(c))));
}

// Adjugate row r of the matrix whose transposed rows are t: the minors of
// column r, from the other three columns in ascending order p < q < s taken
// as (p, s, q), so that each minor comes out negated; the cofactor sign then
// turns lanes k with r + k even back and leaves the other two negated.
template <int r>
inline Lanes adjugate_row(Lanes p, Lanes q, Lanes s) {
  const Lanes minors = row_minors<false>(p, s, q);
  if constexpr (r % 2 == 0) return negate<true, false, true, false>(minors);
  return negate<false, true, false, true>(minors);
}

// (p3 + p2) + (p1 + p0) over the products of a and b.
inline float dot_pairs(Lanes a, Lanes b) {
  alignas(16) float p[4];
  _mm_store_ps(p, mul(a, b));
  return add(add(p[3], p[2]), add(p[1], p[0]));
}

// Row i of the matrix at `address`, flushed.
inline Lanes flushed_row(const uint8_t* base, uint32_t address, int i) {
  return lanes::flush(lanes::load_vec(base, address + 16 * static_cast<uint32_t>(i)));
}

inline void store_lanes(uint8_t* base, uint32_t address, Lanes v) {
  lanes::store_vec(base, address, v);
}

// x - (d x - 1) x, each step rounded.
inline float reciprocal_step(float d, float x) { return sub(x, mul(sub(mul(d, x), 1.0f), x)); }

#if defined(__x86_64__) && !defined(_WIN32)
// The inverse's arithmetic for processors with the wider vector instructions:
// two adjugate rows side by side in one eight-lane register, the flush done
// by a blend. Lane for lane the same operations in the same order as the
// four-lane form above, so the same bits. (Not on Windows, whose compiler does
// not keep eight-lane values it spills to the stack aligned.)
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace wide {

using Pair = __m256;  // one row in lanes 0-3, another in lanes 4-7

inline Pair flush(Pair v) {
  const Pair sign = _mm256_set1_ps(-0.0f);
  const Pair tiny = _mm256_cmp_ps(_mm256_andnot_ps(sign, v),
                                  _mm256_set1_ps(std::numeric_limits<float>::min()), _CMP_LT_OQ);
  return _mm256_blendv_ps(v, _mm256_and_ps(v, sign), tiny);
}
inline Pair pair(Lanes low, Lanes high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}
template <int X, int Y, int Z, int W>
inline Pair pick(Pair v) {
  return _mm256_permute_ps(v, _MM_SHUFFLE(W, Z, Y, X));
}

// The inverse formed with nothing flushed, every result watched: `least`
// keeps the least of |bits| - 1 over every lane, unsigned, so that a zero
// wraps to the top and only a denormal falls below 0x007FFFFF. When no value
// was a denormal, every flush would have kept it, and when no result is a NaN
// (every value on the way reaches a result, and a NaN carries through each
// step) no operand order picks a NaN's sign: the results are the bits of the
// flushed form. Otherwise the caller runs that form.
struct Watch {
  __m256i least;
};
__attribute__((always_inline)) inline void note(__m256i bits, Watch& w) {
  const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi32(0x7FFFFFFF));
  w.least = _mm256_min_epu32(w.least, _mm256_sub_epi32(magnitude, _mm256_set1_epi32(1)));
}
__attribute__((always_inline)) inline Pair seen(Pair v, Watch& w) {
  note(_mm256_castps_si256(v), w);
  return v;
}
// Four lanes, the upper half of the watched vector a zero.
__attribute__((always_inline)) inline Lanes seen(Lanes v, Watch& w) {
  note(_mm256_zextsi128_si256(_mm_castps_si128(v)), w);
  return v;
}
// No denormal seen and no NaN among the eight lanes of `results`.
inline bool plain(const Watch& w, Pair results0, Pair results1) {
  const __m256i tiny =
      _mm256_cmpeq_epi32(_mm256_min_epu32(w.least, _mm256_set1_epi32(0x007FFFFE)), w.least);
  const __m256i nan =
      _mm256_castps_si256(_mm256_or_ps(_mm256_cmp_ps(results0, results0, _CMP_UNORD_Q),
                                       _mm256_cmp_ps(results1, results1, _CMP_UNORD_Q)));
  const __m256i either = _mm256_or_si256(tiny, nan);
  return _mm256_testz_si256(either, either) != 0;
}

// row_minors<false> on both halves: each product and difference flushed, or
// watched in `w` (kWatch).
template <bool kWatch>
__attribute__((always_inline)) inline Pair row_minors(Pair c, Pair a, Pair b, Watch& w) {
  const auto step = [&w](Pair v) {
    if constexpr (kWatch) return seen(v, w);
    return flush(v);
  };
  const auto mul = [&step](Pair x, Pair y) { return step(_mm256_mul_ps(x, y)); };
  const auto sub = [&step](Pair x, Pair y) { return step(_mm256_sub_ps(x, y)); };
  const Pair aP = pick<2, 2, 1, 1>(a), aQ = pick<3, 3, 3, 2>(a), aR = pick<1, 0, 0, 0>(a);
  const Pair bP = pick<2, 2, 1, 1>(b), bQ = pick<3, 3, 3, 2>(b), bR = pick<1, 0, 0, 0>(b);
  const Pair T = sub(mul(aP, bQ), mul(aQ, bP));
  const Pair U = sub(mul(aP, bR), mul(aR, bP));
  const Pair V = sub(mul(aQ, bR), mul(aR, bQ));
  return sub(mul(T, pick<1, 0, 0, 0>(c)),
             sub(mul(U, pick<3, 3, 3, 2>(c)), mul(V, pick<2, 2, 1, 1>(c))));
}

// The adjugate rows of the transposed rows t0..t3, as adjugate_row<0..3>
// gives them: rows 0 and 1 in the first pair, rows 2 and 3 in the second.
__attribute__((noinline)) void adjugate(Lanes t0, Lanes t1, Lanes t2, Lanes t3, Lanes (&rows)[4]) {
  Watch unused{_mm256_setzero_si256()};
  const Pair signs = _mm256_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f, 0.0f, -0.0f, 0.0f, -0.0f);
  const Pair rows01 =
      _mm256_xor_ps(row_minors<false>(pair(t1, t0), pair(t3, t3), pair(t2, t2), unused), signs);
  const Pair rows23 =
      _mm256_xor_ps(row_minors<false>(pair(t0, t0), pair(t3, t2), pair(t1, t1), unused), signs);
  rows[0] = _mm256_castps256_ps128(rows01);
  rows[1] = _mm256_extractf128_ps(rows01, 1);
  rows[2] = _mm256_castps256_ps128(rows23);
  rows[3] = _mm256_extractf128_ps(rows23, 1);
}

// What the inverse stores: the determinant and the rows of the result.
struct Inverse {
  float det;
  Lanes rows[4];
};

// The whole inverse of m watched, step for step as the flushed form takes
// it: the rows transposed, the adjugate rows as adjugate() gives them, the
// determinant as dot_pairs, its reciprocal refined as reciprocal_step, the
// scaled rows (every value, the determinant too, reaches them). False when a
// value was a denormal or a result is a NaN; `out` is then not to be used.
__attribute__((noinline)) bool watched_inverse(const Mat4& m, Inverse& out) {
  Watch w{_mm256_set1_epi32(-1)};
  Lanes t0 = seen(lanes::lanes_of(m, 0), w), t1 = seen(lanes::lanes_of(m, 1), w);
  Lanes t2 = seen(lanes::lanes_of(m, 2), w), t3 = seen(lanes::lanes_of(m, 3), w);
  _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
  const Pair signs = _mm256_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f, 0.0f, -0.0f, 0.0f, -0.0f);
  const Pair rows01 =
      _mm256_xor_ps(row_minors<true>(pair(t1, t0), pair(t3, t3), pair(t2, t2), w), signs);
  const Pair rows23 =
      _mm256_xor_ps(row_minors<true>(pair(t0, t0), pair(t3, t2), pair(t1, t1), w), signs);
  const Lanes adjugate[4] = {_mm256_castps256_ps128(rows01), _mm256_extractf128_ps(rows01, 1),
                             _mm256_castps256_ps128(rows23), _mm256_extractf128_ps(rows23, 1)};
  const Lanes p = seen(_mm_mul_ps(t0, adjugate[0]), w);
  const float p0 = _mm_cvtss_f32(p), p1 = _mm_cvtss_f32(_mm_permute_ps(p, 0x55));
  const float p2 = _mm_cvtss_f32(_mm_permute_ps(p, 0xAA));
  const float p3 = _mm_cvtss_f32(_mm_permute_ps(p, 0xFF));
  // The scalar steps are watched four at a time.
  const float high = p3 + p2, low = p1 + p0, det = high + low, r = 1.0f / det;
  seen(_mm_setr_ps(high, low, det, r), w);
  const auto refine = [&](float x) {
    const float dx = det * x, step = dx - 1.0f, correction = step * x, refined = x - correction;
    seen(_mm_setr_ps(dx, step, correction, refined), w);
    return refined;
  };
  // With no NaN seen the first step is a number, so it is refined again.
  const float reciprocal = refine(refine(r));
  const Lanes scale = _mm_set1_ps(reciprocal);
  out.det = det;
  for (int i = 0; i < 4; ++i) out.rows[i] = seen(_mm_mul_ps(adjugate[i], scale), w);
  return plain(w, pair(out.rows[0], out.rows[1]), pair(out.rows[2], out.rows[3]));
}

// The determinant of the rows d, c, a, b as sub_8241EA40 forms it
// (row_minors<true>, then dot_pairs with d's odd lanes negated), watched the
// same way, from rows already flushed. False when a value was a denormal or
// the result is a NaN.
__attribute__((noinline)) bool watched_determinant(Lanes d, Lanes c, Lanes a, Lanes b, float& out) {
  Watch w{_mm256_set1_epi32(-1)};
  const auto mul = [&w](Lanes x, Lanes y) { return seen(_mm_mul_ps(x, y), w); };
  const auto sub = [&w](Lanes x, Lanes y) { return seen(_mm_sub_ps(x, y), w); };
  const Lanes aP = ::pick<2, 2, 1, 1>(a), aQ = ::pick<3, 3, 3, 2>(a), aR = ::pick<1, 0, 0, 0>(a);
  const Lanes bP = ::pick<2, 2, 1, 1>(b), bQ = ::pick<3, 3, 3, 2>(b), bR = ::pick<1, 0, 0, 0>(b);
  const Lanes T = ::negate<true, true, true, true>(sub(mul(aQ, bP), mul(aP, bQ)));
  const Lanes U = sub(mul(aP, bR), mul(aR, bP));
  const Lanes V = sub(mul(aQ, bR), mul(aR, bQ));
  const Lanes minors = sub(mul(T, ::pick<1, 0, 0, 0>(c)),
                           sub(mul(U, ::pick<3, 3, 3, 2>(c)), mul(V, ::pick<2, 2, 1, 1>(c))));
  const Lanes p = mul(::negate<false, true, false, true>(d), minors);
  const float p0 = _mm_cvtss_f32(p), p1 = _mm_cvtss_f32(_mm_permute_ps(p, 0x55));
  const float p2 = _mm_cvtss_f32(_mm_permute_ps(p, 0xAA));
  const float p3 = _mm_cvtss_f32(_mm_permute_ps(p, 0xFF));
  const float high = p3 + p2, low = p1 + p0;
  out = high + low;
  seen(_mm_setr_ps(high, low, out, 0.0f), w);
  const Pair result = _mm256_set1_ps(out);
  return plain(w, result, result);
}

}  // namespace wide
#pragma GCC pop_options

bool detect_wide_unit() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
const bool kWideUnit = detect_wide_unit();
#endif

}  // namespace

// ---- Determinant of the matrix passed by value in r3..r10 (row i in r(3+2i)
// and r(4+2i)), in all four lanes of v1. The registers go to their homes at
// r1 + 16 .. r1 + 79 first; nothing else is written. A singular matrix gives 0.
PPC_FUNC_IMPL(__imp__sub_8241EA40) {
  const uint32_t sp = r32(ctx.r1);
  for (uint32_t k = 0; k < 8; ++k) guest::store_u64(base, sp + 16 + 8 * k, ctx.gpr(3 + k));
  const Lanes d = flushed_row(base, sp + 16, 0), c = flushed_row(base, sp + 16, 1);
  const Lanes a = flushed_row(base, sp + 16, 2), b = flushed_row(base, sp + 16, 3);
  float det;
#if defined(__x86_64__) && !defined(_WIN32)
  // Most matrices meet no denormal and no NaN on the way: the determinant is
  // formed without the flushes.
  if (!kWideUnit || !wide::watched_determinant(d, c, a, b, det))
#endif
  {
    const Lanes minors = row_minors<true>(c, a, b);
    det = dot_pairs(negate<false, true, false, true>(d), minors);
  }
  set_vreg(ctx, 1, {det, det, det, det});
}

// ---- Inverse by the adjugate: r3 = result, r4 = the 16-byte vector that gets
// the determinant (always written), the matrix by value with rows 0..2 in
// r5..r10 and row 3 at r1 + 80 .. r1 + 95 of the caller's area. r4 goes to
// r1 + 28 and r5..r10 to their homes r1 + 32 .. r1 + 79. Vector stores ignore
// the low four address bits. No check of the determinant: a singular matrix
// gives +-infinity where a cofactor is non-zero and NaN where it is zero.
// Returns r3; r11, r10, r9 = r3 + 16, + 32, + 48.
PPC_FUNC_IMPL(__imp__sub_8241E808) {
  const uint32_t sp = r32(ctx.r1);
  const uint32_t result = r32(ctx.r3), determinant = r32(ctx.r4);
  guest::store_u32(base, sp + 28, determinant);
  // The spill of r5..r10 to their homes; the rows are then those words, taken
  // from the registers, and row 3 from the caller's area.
  for (uint32_t k = 0; k < 6; ++k)
    guest::store_u64(base, matrix_dword_address(sp, 2, static_cast<int>(k)), ctx.gpr(5 + k));
  const Mat4 m = lanes::matrix_argument(ctx, base, 2);
#if defined(__x86_64__) && !defined(_WIN32)
  // Most matrices meet no denormal and no NaN on the way: their inverse is
  // formed without the flushes and stored as the form below stores it.
  if (kWideUnit) {
    wide::Inverse inverse;
    if (wide::watched_inverse(m, inverse)) {
      store_lanes(base, determinant & ~15u, lanes::splat(inverse.det));
      for (const int i : {1, 2, 3, 0})
        store_lanes(base, (result & ~15u) + 16 * static_cast<uint32_t>(i), inverse.rows[i]);
      ctx.r11 = result + 16;
      ctx.r10 = result + 32;
      ctx.r9 = result + 48;
      return;
    }
  }
#endif
  // Rows of the transpose: the columns of the matrix.
  Lanes t0 = lanes::flush(lanes::lanes_of(m, 0)), t1 = lanes::flush(lanes::lanes_of(m, 1));
  Lanes t2 = lanes::flush(lanes::lanes_of(m, 2)), t3 = lanes::flush(lanes::lanes_of(m, 3));
  _MM_TRANSPOSE4_PS(t0, t1, t2, t3);

  Lanes adjugate[4];
#if defined(__x86_64__) && !defined(_WIN32)
  if (kWideUnit) {
    wide::adjugate(t0, t1, t2, t3, adjugate);
  } else
#endif
  {
    adjugate[0] = adjugate_row<0>(t1, t2, t3);
    adjugate[1] = adjugate_row<1>(t0, t2, t3);
    adjugate[2] = adjugate_row<2>(t0, t1, t3);
    adjugate[3] = adjugate_row<3>(t0, t1, t2);
  }

  const float det = dot_pairs(t0, adjugate[0]);
  store_lanes(base, determinant & ~15u, lanes::splat(det));

  // The exact reciprocal refined twice; where the first step is not a number
  // (a zero or infinite determinant) the plain reciprocal stands.
  const float r = flush_denormal(1.0f / det);
  const float e1 = reciprocal_step(det, r);
  const float reciprocal = std::isnan(e1) ? r : reciprocal_step(det, e1);

  const uint32_t out = result & ~15u;
  for (const int i : {1, 2, 3, 0})
    store_lanes(base, out + 16 * static_cast<uint32_t>(i),
                mul(adjugate[i], lanes::splat(reciprocal)));
  ctx.r11 = result + 16;
  ctx.r10 = result + 32;
  ctx.r9 = result + 48;
}
