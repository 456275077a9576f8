// Host forms of the lobby pose code's vector routines: the rotation
// quaternion of a matrix, the sine of four angles and the spherical blend of
// two rotation quaternions. The guest entry points are thin wrappers over
// these, and host loops (the skeleton evaluation) call them directly, so both
// give the same bits. Arithmetic as the guest's vector unit does it: each
// product and sum rounded to single on its own, denormal inputs and results
// taken as zero of their sign.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::online::vector_math {

using Lanes = __m128;

// ---- Steps of the vector unit on four lanes whose operands are flushed
// already (every step's result is, and so is a value once taken in): the
// result flushed. A flushed value passes a second flush unchanged, so these
// are the unit's steps without the operands' flush.
inline Lanes vflush(Lanes v) { return engine::lanes::flush(v); }
inline Lanes vmul(Lanes a, Lanes b) { return vflush(_mm_mul_ps(a, b)); }
inline Lanes vadd(Lanes a, Lanes b) { return vflush(_mm_add_ps(a, b)); }
inline Lanes vsub(Lanes a, Lanes b) { return vflush(_mm_sub_ps(a, b)); }
inline float lane0(Lanes v) { return _mm_cvtss_f32(v); }
template <int i>
inline float lane(Lanes v) {
  return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i)));
}

// A vector register's elements 0 .. 3 as lanes 0 .. 3, and back (element i
// lies in the register's host word 3 - i); elements set are flushed, as
// set_vreg does.
inline Lanes vreg_lanes(const PPCContext& ctx, int n) {
  const Lanes v = _mm_load_ps(ctx.v[n].f32);
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}
inline void set_vreg_lanes(PPCContext& ctx, int n, Lanes v) {
  v = vflush(v);
  _mm_store_ps(ctx.v[n].f32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
}

// ---- The same steps on one value.
inline float flush(float x) { return guest::flush_denormal(x); }
inline float mul(float a, float b) { return flush(flush(a) * flush(b)); }
inline float add(float a, float b) { return flush(flush(a) + flush(b)); }
inline float sub(float a, float b) { return flush(flush(a) - flush(b)); }

// ---- Rotation quaternion (x, y, z, w) of rows 0 to 2 of m (row 3 and
// column 3 are not read). The branch is chosen by the largest of the sums
// m00 (+-1) + m11 (+-1) + m22 (+-1): w first (its sum at least the smallest
// normal float), then x, y, z with ties going to the earlier one. Its element
// is half the root of 1 + its sum (the reciprocal root estimate refined
// once, times the sum), the others the matching sums or differences of
// off-diagonal entries times half the reciprocal root. The vector unit forms
// all four sums; only the chosen lane's are used.
//
// quaternions<N> converts N matrices side by side, step by step, so that
// their long chains (root, reciprocal, refinement) overlap; each result is
// the same as the matrix's own.
template <int N, bool kFlush>
inline void quaternions_with(const engine::Mat4* const (&m)[N], Lanes (&out)[N]) {
  // The unit's steps, or the same steps without the flush where no value
  // can be a denormal.
  const auto fl = [](Lanes v) { return kFlush ? vflush(v) : v; };
  const auto mul = [&](Lanes a, Lanes b) { return fl(_mm_mul_ps(a, b)); };
  const auto add = [&](Lanes a, Lanes b) { return fl(_mm_add_ps(a, b)); };
  const auto sub = [&](Lanes a, Lanes b) { return fl(_mm_sub_ps(a, b)); };
  float e[N][3][3];
  Lanes sums[N];
  int branch[N];
  constexpr float kSmallestNormal = 1.17549435e-38f;
#pragma GCC unroll 4
  for (int i = 0; i < N; ++i) {
    for (int r = 0; r < 3; ++r) {
      alignas(16) float row[4];
      _mm_store_ps(row, fl(_mm_loadu_ps(m[i]->m[r])));
      for (int c = 0; c < 3; ++c) e[i][r][c] = row[c];
    }
    // Lane k: m00 s0 + m11 s1 + m22 s2 with the signs of {x, y, z, w}. A
    // flushed entry times +-1 is exact and flushed, so those products need
    // no flush of their own.
    sums[i] = add(add(_mm_mul_ps(_mm_set1_ps(e[i][0][0]), _mm_setr_ps(1, -1, -1, 1)),
                      _mm_mul_ps(_mm_set1_ps(e[i][1][1]), _mm_setr_ps(-1, 1, -1, 1))),
                  _mm_mul_ps(_mm_set1_ps(e[i][2][2]), _mm_setr_ps(-1, -1, 1, 1)));
  }
  // Every lane's element and factor from 1 + its sum; the chosen lane's are
  // kept.
  alignas(16) float halves[N][4], factors[N][4];
  const Lanes half_lanes = _mm_set1_ps(0.5f);
#pragma GCC unroll 4
  for (int i = 0; i < N; ++i) {
    const Lanes t = add(_mm_set1_ps(1.0f), sums[i]);
    const Lanes estimate = fl(_mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(t)));
    const Lanes r = sub(
        estimate, mul(estimate, sub(mul(mul(estimate, estimate), mul(half_lanes, t)), half_lanes)));
    const Lanes as_is =
        _mm_or_ps(_mm_cmpeq_ps(t, _mm_setzero_ps()),
                  _mm_cmpeq_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), t),
                               _mm_set1_ps(std::numeric_limits<float>::infinity())));
    const Lanes root = _mm_or_ps(_mm_and_ps(as_is, t), _mm_andnot_ps(as_is, mul(t, r)));
    _mm_store_ps(halves[i], mul(half_lanes, root));
    _mm_store_ps(factors[i], mul(half_lanes, r));
  }
#pragma GCC unroll 4
  for (int i = 0; i < N; ++i) {
    const float s0 = lane0(sums[i]), s1 = lane<1>(sums[i]), s2 = lane<2>(sums[i]);
    branch[i] = lane<3>(sums[i]) >= kSmallestNormal ? 3
                : (s0 >= s1 && s0 >= s2)            ? 0
                : s1 >= s2                          ? 1
                                                    : 2;
  }
#pragma GCC unroll 4
  for (int i = 0; i < N; ++i) {
    const float(&a)[3][3] = e[i];
    const float half = halves[i][branch[i]];
    const Lanes k = _mm_set1_ps(factors[i][branch[i]]);
    // The {yz, zx, xy} sums and differences of off-diagonal entries, each
    // times k.
    const Lanes sums_k = mul(
        add(_mm_setr_ps(a[1][2], a[0][2], a[0][1], 0), _mm_setr_ps(a[2][1], a[2][0], a[1][0], 0)),
        k);
    const Lanes diffs_k = mul(
        sub(_mm_setr_ps(a[1][2], a[2][0], a[0][1], 0), _mm_setr_ps(a[2][1], a[0][2], a[1][0], 0)),
        k);
    const float yz_sum = lane0(sums_k), zx_sum = lane<1>(sums_k), xy_sum = lane<2>(sums_k);
    const float yz_diff = lane0(diffs_k), zx_diff = lane<1>(diffs_k);
    const float xy_diff = lane<2>(diffs_k);
    switch (branch[i]) {
      case 3: out[i] = _mm_setr_ps(yz_diff, zx_diff, xy_diff, half); break;
      case 0: out[i] = _mm_setr_ps(half, xy_sum, zx_sum, yz_diff); break;
      case 1: out[i] = _mm_setr_ps(xy_sum, half, yz_sum, zx_diff); break;
      default: out[i] = _mm_setr_ps(zx_sum, yz_sum, half, xy_diff); break;
    }
  }
}

// Whether no step of the conversion of these matrices can give a denormal,
// so that every flush keeps its value: each entry of rows and columns 0 to 2
// zero or of magnitude in [2^-40, 2^20]. Then every value is a multiple of
// 2^-63 below 2^23, so the sums are zero or at least 2^-63; 1 + a sum is
// zero, negative or at least 2^-24 (nearly cancelling sums subtract
// exactly); the estimate, its square, half the sum, their product (near
// 1/2), its exact difference from 1/2 (zero or at least 2^-25), the
// refinement, the root and the factor all lie far inside the normal range;
// a zero or negative lane gives infinities and NaNs, never a denormal; and
// the off-diagonal sums times the factor are zero or at least 2^-75.
template <int N>
inline bool quaternions_stay_normal(const engine::Mat4* const (&m)[N]) {
  const Lanes magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const Lanes low = _mm_set1_ps(0x1p-40f), high = _mm_set1_ps(0x1p20f);
  Lanes ok = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (int i = 0; i < N; ++i) {
    for (int r = 0; r < 3; ++r) {
      const Lanes a = _mm_and_ps(_mm_loadu_ps(m[i]->m[r]), magnitude);
      const Lanes in_range =
          _mm_and_ps(_mm_cmple_ps(a, high),
                     _mm_or_ps(_mm_cmpge_ps(a, low), _mm_cmpeq_ps(a, _mm_setzero_ps())));
      ok = _mm_and_ps(ok, in_range);
    }
  }
  return (_mm_movemask_ps(ok) & 7) == 7;
}

template <int N>
inline void quaternions(const engine::Mat4* const (&m)[N], Lanes (&out)[N]) {
  if (quaternions_stay_normal(m)) {
    quaternions_with<N, false>(m, out);
  } else {
    quaternions_with<N, true>(m, out);
  }
}

inline Lanes quaternion_lanes(const engine::Mat4& m) {
  const engine::Mat4* const one[1] = {&m};
  Lanes q[1];
  quaternions<1>(one, q);
  return q[0];
}

// ---- Sine of four angles (radians): x less the nearest whole number of
// periods (halves to even), then the odd series r + a1 r^3 + ... + a11 r^23
// summed from the lowest power up, the powers formed by repeated products
// with r^2. The series coefficients lie at kSeries + 4n (n = 1 .. 11), the
// period at kReduction + 4 and its reciprocal at kReduction + 12, read at
// every call. A NaN or infinite angle gives NaN.
constexpr uint32_t kSeries = 0x820502A0;
constexpr uint32_t kReduction = 0x82050330;
constexpr int kSeriesTerms = 11;

inline Lanes four_sines(const uint8_t* base, Lanes angles) {
  const auto constant = [&](uint32_t at) { return _mm_set1_ps(flush(guest::load_f32(base, at))); };
  angles = vflush(angles);
  const Lanes per_period = constant(kReduction + 12), period = constant(kReduction + 4);
  alignas(16) float scaled[4];
  _mm_store_ps(scaled, vmul(angles, per_period));
  for (float& v : scaled) v = std::nearbyint(v);
  const Lanes periods = _mm_load_ps(scaled);
  const Lanes r = vsub(angles, vmul(periods, period));
  const Lanes p = vmul(r, r);
  Lanes power = r, s = r;
  for (int n = 1; n <= kSeriesTerms; ++n) {
    power = vmul(p, power);
    s = vadd(s, vmul(constant(kSeries + 4 * n), power));
  }
  return s;
}

// ---- The angle of (x, y) on one lane as the four-lane arc tangent forms
// it: an infinite y a quarter turn (an eighth or three eighths with x
// infinite too), a zero y zero or a half turn by the sign of x, a zero x a
// quarter turn, each with y's sign; otherwise arctan(y * (1 / x)), which for
// an infinite x and a negative y is the arc tangent of a signed zero. The
// special turns lie at kSpecialTurns (half, quarter, eighth, three eighths).
constexpr uint32_t kSpecialTurns = 0x823BD290;

inline float arc_tangent(const uint8_t* base, float y, float x) {
  y = flush(y);
  x = flush(x);
  const auto turn = [&](uint32_t i) {
    return std::copysign(flush(guest::load_f32(base, kSpecialTurns + 4 * i)), y);
  };
  if (std::isinf(y)) return turn(std::isinf(x) ? (std::signbit(x) ? 3 : 2) : 1);
  if ((std::isinf(x) && !(y < 0.0f)) || (!std::isinf(x) && y == 0.0f))
    return std::signbit(x) ? turn(0) : std::copysign(0.0f, y);
  if (!std::isinf(x) && x == 0.0f) return turn(1);
  return flush(std::atan(flush(y * (1.0f / x))));
}

// ---- Spherical blend of rotations q0 and q1 with the weights 1 - t0 (for
// q0) and t1 (for q1); callers mostly pass one t twice. The shorter way round
// is taken: a negative dot product turns q1's weight negative. Rotations
// closer than 1 - 2^-16 in |cos| take the linear weights, so no vanishing
// sine is divided by and q and -q blend to q. `cosine` receives |cos| of the
// two (the guest routine leaves it in every lane of v2).
constexpr float kNearlyParallel = 0.9999847412109375f;

struct Blend {
  Lanes q;
  float cosine;
};

inline float flip_sign(float x, uint32_t sign) {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ sign);
}

// 1 / x from the estimate and two Newton steps r - r (x r - 1), each step
// rounded; the estimate where the first step is not a number.
inline float reciprocal(float x) {
  const float r0 = flush(1.0f / flush(x));
  const float r1 = sub(r0, mul(r0, sub(mul(x, r0), 1.0f)));
  if (std::isnan(r1)) return r0;
  return sub(r1, mul(r1, sub(mul(x, r1), 1.0f)));
}

// sqrt(s) as s times the reciprocal root refined once, e - e (e e (s / 2) -
// 1/2); s itself where s is zero or infinite.
inline float root(float s) {
  if (flush(s) == 0.0f || std::isinf(s)) return flush(s);
  const float e = flush(1.0f / std::sqrt(flush(s)));
  const float r = sub(e, mul(e, sub(mul(mul(e, e), mul(0.5f, s)), 0.5f)));
  return mul(s, r);
}

inline Blend quaternion_slerp(const uint8_t* base, Lanes q0, Lanes q1, float t0, float t1) {
  q0 = vflush(q0);
  q1 = vflush(q1);
  // (x0 x1 + y0 y1) + (z0 z1 + w0 w1): lane 0 of the sums of lanes 0, 1 and 2, 3.
  const Lanes products = vmul(q0, q1);
  const Lanes xy = vadd(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
  const Lanes high = _mm_movehl_ps(products, products);
  const Lanes zw = vadd(high, _mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 1, 1, 1)));
  const float d = lane0(vadd(xy, zw));
  const uint32_t sign = d < 0.0f ? 0x80000000u : 0u;
  const float c = flip_sign(d, sign);
  const float w0_linear = sub(1.0f, t0), w1_linear = flush(t1);
  float w0 = w0_linear, w1 = w1_linear;
  if (c < kNearlyParallel) {
    // On the sphere: omega from the arc tangent of (|cos|, sin), the weights
    // sin(w omega) / sin(omega).
    const float sin_omega = root(sub(1.0f, mul(c, c)));
    const float omega = arc_tangent(base, sin_omega, c);
    const float inverse = reciprocal(sin_omega);
    const Lanes sines =
        four_sines(base, vmul(_mm_setr_ps(w0_linear, w1_linear, 0.0f, 0.0f), _mm_set1_ps(omega)));
    w0 = mul(lane0(sines), inverse);
    w1 = mul(lane<1>(sines), inverse);
  }
  w1 = flip_sign(w1, sign);
  return {vadd(vmul(q0, _mm_set1_ps(w0)), vmul(q1, _mm_set1_ps(w1))), c};
}

}  // namespace velra::game::online::vector_math
