// Two leaf vector routines of the lobby's pose code that the character,
// craft and camera code share: the sine of four angles at once and the
// spherical blend of two rotation quaternions. Both work on the vector
// registers only (v1 .. v3 in, v1 out), every product and sum rounded to
// single on its own and denormal inputs and results taken as zero, as the
// guest's vector unit does; they read their constants from the game image
// and write no memory, so they may run on any thread.
#include <bit>
#include <cmath>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

using velra::game::engine::Vec4;
using velra::game::engine::vreg;

// The sine's constant vectors: three in a row from kSeries hold the series
// coefficients of r^3 .. r^23 in elements 1 .. 3 of the first and all of the
// next two (element 0 of the first is unused), so coefficient n lies at
// kSeries + 4n; and the reduction vector (.y the period, .w its reciprocal).
constexpr uint32_t kSeries = 0x820502A0;
constexpr uint32_t kReduction = 0x82050330;
constexpr int kSeriesTerms = 11;

// Below this |cos| the two rotations are blended on the sphere; at or above
// it (1 - 2^-16) by their linear weights, so no vanishing sine is divided by.
constexpr float kNearlyParallel = 0.9999847412109375f;
constexpr uint32_t kSignBit = 0x80000000u;

float flush(float x) { return guest::flush_denormal(x); }
float mul(float a, float b) { return flush(flush(a) * flush(b)); }
float add(float a, float b) { return flush(flush(a) + flush(b)); }
float sub(float a, float b) { return flush(flush(a) - flush(b)); }
float flip_sign(float x, uint32_t sign) {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ sign);
}

// 1 / x from the estimate (exact here) and two Newton steps r - r (x r - 1),
// each step rounded; the estimate where the first step is not a number (x
// zero or infinite).
float reciprocal(float x) {
  const float r0 = flush(1.0f / flush(x));
  const float r1 = sub(r0, mul(r0, sub(mul(x, r0), 1.0f)));
  if (std::isnan(r1)) return r0;
  return sub(r1, mul(r1, sub(mul(x, r1), 1.0f)));
}

// sqrt(s) as s times the reciprocal root refined once, e - e (e e (s / 2) -
// 1/2); s itself where s is zero or infinite.
float root(float s) {
  if (flush(s) == 0.0f || std::isinf(s)) return flush(s);
  const float e = flush(1.0f / std::sqrt(flush(s)));
  const float r = sub(e, mul(e, sub(mul(mul(e, e), mul(0.5f, s)), 0.5f)));
  return mul(s, r);
}

// The sine of each lane: x less the nearest whole number of periods (halves
// to even), then the odd series r + a1 r^3 + ... + a11 r^23 summed from the
// lowest power up, the powers formed by repeated products with r^2. The four
// lanes run side by side, each product and sum flushed as it is formed.
Vec4 four_sines(const uint8_t* base, const Vec4& x) {
  namespace lanes = velra::game::engine::lanes;
  const auto vmul = [](__m128 a, __m128 b) {
    return lanes::flush(_mm_mul_ps(lanes::flush(a), lanes::flush(b)));
  };
  const auto vadd = [](__m128 a, __m128 b) {
    return lanes::flush(_mm_add_ps(lanes::flush(a), lanes::flush(b)));
  };
  const auto vsub = [](__m128 a, __m128 b) {
    return lanes::flush(_mm_sub_ps(lanes::flush(a), lanes::flush(b)));
  };
  const __m128 angles = _mm_loadu_ps(x.data());
  alignas(16) float scaled[4];
  _mm_store_ps(scaled, vmul(angles, _mm_set1_ps(guest::load_f32(base, kReduction + 12))));
  for (float& v : scaled) v = std::nearbyint(v);
  const __m128 periods = _mm_load_ps(scaled);
  const __m128 r = vsub(angles, vmul(periods, _mm_set1_ps(guest::load_f32(base, kReduction + 4))));
  const __m128 p = vmul(r, r);
  __m128 power = r, s = r;
  for (int n = 1; n <= kSeriesTerms; ++n) {
    power = vmul(p, power);
    s = vadd(s, vmul(_mm_set1_ps(guest::load_f32(base, kSeries + 4 * n)), power));
  }
  Vec4 out;
  _mm_storeu_ps(out.data(), s);
  return out;
}

void set_lanes(PPCContext& ctx, int n, const Vec4& v) { velra::game::engine::set_vreg(ctx, n, v); }

}  // namespace

// ---- Sine of four angles: v1 = the angles in radians; v1 = their sines. A
// NaN or infinite angle gives NaN (its reduction does). Reads only its four
// constant vectors.
PPC_FUNC_IMPL(__imp__sub_8256A488) { set_lanes(ctx, 1, four_sines(base, vreg(ctx, 1))); }

// ---- Spherical blend of two rotations: v1 = q0, v2 = q1 (x, y, z, w), v3 =
// the weights (element 2 weighs q0 as 1 - t, element 3 weighs q1; callers
// splat one t). v1 = the blend. The shorter way round is taken: a negative
// dot product turns q1's weight negative. Rotations closer than 1 - 2^-16 in
// |cos| take the linear weights (1 - t, t), so q and -q blend to q. Calls the
// four-lane arc tangent and the sine above; leaves v32 and up as they were.
PPC_FUNC_IMPL(__imp__sub_8256A560) {
  const Vec4 q0 = vreg(ctx, 1), q1 = vreg(ctx, 2), t = vreg(ctx, 3);
  const float d =
      add(add(mul(q0[0], q1[0]), mul(q0[1], q1[1])), add(mul(q0[2], q1[2]), mul(q0[3], q1[3])));
  const uint32_t sign = d < 0.0f ? kSignBit : 0u;
  const float c = flip_sign(d, sign);
  const bool linear = !(c < kNearlyParallel);
  const float sin_omega = root(sub(1.0f, mul(c, c)));

  set_lanes(ctx, 1, {sin_omega, sin_omega, sin_omega, sin_omega});
  set_lanes(ctx, 2, {c, c, c, c});
  sub_82518290(ctx, base);
  const float omega = vreg(ctx, 1)[0];

  const Vec4 weights{sub(1.0f, t[2]), t[3], 0.0f, 0.0f};
  const float inverse = reciprocal(sin_omega);
  set_lanes(ctx, 1,
            {mul(weights[0], omega), mul(weights[1], omega), mul(weights[2], omega),
             mul(weights[3], omega)});
  sub_8256A488(ctx, base);
  const Vec4 sines = vreg(ctx, 1);
  float w0 = mul(sines[0], inverse), w1 = mul(sines[1], inverse);
  if (linear) {
    w0 = weights[0];
    w1 = weights[1];
  }
  w1 = flip_sign(w1, sign);
  Vec4 out;
  for (int i = 0; i < 4; ++i) out[i] = add(mul(q0[i], w0), mul(q1[i], w1));
  set_lanes(ctx, 1, out);
}
