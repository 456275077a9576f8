// Two general vector math routines that lie among the casino code but serve
// the whole game: the sine and cosine of four angles at once, and the 4x4
// rotation matrix of three Euler angles built through a rotation quaternion.
#include <immintrin.h>

#include "core/engine/matrix_lanes.h"
#include "velra_pch.h"

namespace {

using guest::r32;
namespace lanes = velra::game::engine::lanes;

constexpr uint32_t kReduction = 0x82050330;  // .y the period, .w its reciprocal
constexpr uint32_t kSineCoefficients = 0x820502A0;
constexpr uint32_t kCosineCoefficients = 0x820502D0;
constexpr int kTerms = 11;

// Each lane rounded to an integer, halves to even, as nearbyint rounds it in
// the default mode: below 2^23 in magnitude by adding and taking away 2^23
// (the sign put back, so -0.3 gives -0); at or above it (and NaN) the lane is
// already its own rounding.
__m128 round_half_even(__m128 x) {
  const __m128 sign = _mm_and_ps(x, _mm_set1_ps(-0.0f));
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
  const __m128 big = _mm_set1_ps(8388608.0f);
  const __m128 rounded = _mm_or_ps(_mm_sub_ps(_mm_add_ps(magnitude, big), big), sign);
  const __m128 small = _mm_cmplt_ps(magnitude, big);
  return _mm_or_ps(_mm_and_ps(small, rounded), _mm_andnot_ps(small, x));
}

// Sine and cosine of four angles at once, lane by lane with the guest's
// single roundings: the angle less the nearest whole number of periods, then
// the odd and even polynomials in it summed from the lowest term up, the
// powers formed by repeated products with u^2. Only the results are flushed.
void sine_cosine(const uint8_t* base, __m128 angle, __m128& sine, __m128& cosine) {
  const __m128 period = _mm_set1_ps(guest::load_f32(base, kReduction + 4));
  const __m128 reciprocal = _mm_set1_ps(guest::load_f32(base, kReduction + 12));
  const __m128 q = round_half_even(_mm_mul_ps(angle, reciprocal));
  const __m128 u = _mm_sub_ps(angle, _mm_mul_ps(q, period));
  const __m128 u2 = _mm_mul_ps(u, u);
  __m128 odd = _mm_mul_ps(u, u2);  // u^3
  __m128 even = u2;                // u^2
  __m128 s = u, c = _mm_set1_ps(1.0f);
  for (int n = 1; n <= kTerms; ++n) {
    // Coefficient n of each table; element 0 of a table is unused.
    const __m128 sn = _mm_set1_ps(guest::load_f32(base, kSineCoefficients + 4 * n));
    const __m128 cn = _mm_set1_ps(guest::load_f32(base, kCosineCoefficients + 4 * n));
    s = _mm_add_ps(s, _mm_mul_ps(sn, odd));
    c = _mm_add_ps(c, _mm_mul_ps(cn, even));
    odd = _mm_mul_ps(odd, u2);
    even = _mm_mul_ps(even, u2);
  }
  sine = lanes::flush(s);
  cosine = lanes::flush(c);
}

// The four lanes of a vector register in guest element order (the register
// keeps element i in host lane 3 - i).
__m128 guest_lanes(const guest::v128& v) {
  const __m128 host = _mm_load_ps(v.f32);
  return _mm_shuffle_ps(host, host, _MM_SHUFFLE(0, 1, 2, 3));
}

}  // namespace

// Sine and cosine of the four angles in v1: the sines to r3, the cosines to
// r4 (16 bytes each). The angle is reduced to one period around zero
// (rounding the period count half to even) before the polynomials.
PPC_FUNC_IMPL(__imp__sub_8243FEC0) {
  const uint32_t sines = r32(ctx.r3), cosines = r32(ctx.r4);
  __m128 s, c;
  sine_cosine(base, guest_lanes(ctx.v[1]), s, c);
  if (sines - cosines + 15u < 31u || sines > 0xFFFFFFF0u || cosines > 0xFFFFFFF0u) {
    // Overlapping outputs, or ones that wrap past the top of the address
    // space: element by element, sine before cosine, so that the later stores
    // win and the addresses wrap as the guest's do.
    alignas(16) float sf[4], cf[4];
    _mm_store_ps(sf, s);
    _mm_store_ps(cf, c);
    for (uint32_t i = 0; i < 4; ++i) {
      guest::store_f32(base, sines + 4 * i, sf[i]);
      guest::store_f32(base, cosines + 4 * i, cf[i]);
    }
    return;
  }
  lanes::store_vec(base, sines, s);
  lanes::store_vec(base, cosines, c);
}

// Rotation matrix (r3, 64 bytes) of the angles about X, Y and Z in v1 (w is
// not used), for row vectors: roll about Z, then pitch about X, then yaw
// about Y (Rz(z) x Rx(x) x Ry(y)).
PPC_FUNC_IMPL(__imp__sub_82440050) {
  const uint32_t out = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  const uint32_t sines = frame.local(80), cosines = frame.local(96);
  // The half angles, each lane flushed as a vector register write flushes it
  // (the lane order does not matter to a lane-wise product).
  _mm_store_ps(ctx.v[1].f32,
               lanes::flush(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_load_ps(ctx.v[1].f32))));
  ctx.r3 = sines;
  ctx.r4 = cosines;
  sub_8243FEC0(ctx, base);
  alignas(16) float sine[4], cosine[4];
  _mm_store_ps(sine, lanes::load_vec(base, sines));
  _mm_store_ps(cosine, lanes::load_vec(base, cosines));
  const float sx = sine[0], sy = sine[1], sz = sine[2];
  const float cx = cosine[0], cy = cosine[1], cz = cosine[2];
  const float qx = sx * cy * cz + cx * sy * sz;
  const float qy = cx * sy * cz - sx * cy * sz;
  const float qz = cx * cy * sz - sx * sy * cz;
  const float qw = cx * cy * cz + sx * sy * sz;
  const float dx = qx + qx, dy = qy + qy, dz = qz + qz;
  const float m[16] = {
      1.0f - dy * qy - dz * qz,
      qx * dy + qw * dz,
      qx * dz - qw * dy,
      0.0f,
      qx * dy - qw * dz,
      1.0f - dx * qx - dz * qz,
      qy * dz + qw * dx,
      0.0f,
      qx * dz + qw * dy,
      qy * dz - qw * dx,
      1.0f - dx * qx - dy * qy,
      0.0f,
      0.0f,
      0.0f,
      0.0f,
      1.0f,
  };
  if (out > 0xFFFFFFC0u) {
    // A matrix that wraps past the top of the address space: float by float.
    for (uint32_t i = 0; i < 16; ++i)
      guest::store_f32(base, out + 4 * i, guest::flush_denormal(m[i]));
  } else {
    for (uint32_t i = 0; i < 4; ++i)
      lanes::store_vec(base, out + 16 * i, lanes::flush(_mm_loadu_ps(m + 4 * i)));
  }
  ctx.r3 = out;
}
