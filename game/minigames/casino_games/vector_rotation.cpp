// Two general vector math routines that lie among the casino code but serve
// the whole game: the sine and cosine of four angles at once, and the 4x4
// rotation matrix of three Euler angles built through a rotation quaternion.
#include <cmath>

#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kReduction = 0x82050330;  // .y the period, .w its reciprocal
constexpr uint32_t kSineCoefficients = 0x820502A0;
constexpr uint32_t kCosineCoefficients = 0x820502D0;

// Coefficient n (1..11) of a three-vector table whose first element is unused.
float coefficient(const uint8_t* base, uint32_t table, int n) {
  return guest::load_f32(base, table + 4 * n);
}

void sine_cosine(const uint8_t* base, float angle, float& sine, float& cosine) {
  const float q = std::nearbyint(angle * guest::load_f32(base, kReduction + 12));
  const float u = angle - q * guest::load_f32(base, kReduction + 4);
  float power[24];
  power[1] = u;
  power[2] = u * u;
  power[3] = u * power[2];
  power[4] = power[2] * power[2];
  for (int n = 5; n <= 23; ++n) power[n] = power[n - 2] * power[2];
  float s = u, c = 1.0f;
  for (int n = 1; n <= 11; ++n) {
    s = s + coefficient(base, kSineCoefficients, n) * power[2 * n + 1];
    c = c + coefficient(base, kCosineCoefficients, n) * power[2 * n];
  }
  sine = guest::flush_denormal(s);
  cosine = guest::flush_denormal(c);
}

}  // namespace

// Sine and cosine of the four angles in v1: the sines to r3, the cosines to
// r4 (16 bytes each). The angle is reduced to one period around zero
// (rounding the period count half to even) before the polynomials.
PPC_FUNC_IMPL(__imp__sub_8243FEC0) {
  const uint32_t sines = r32(ctx.r3), cosines = r32(ctx.r4);
  for (int i = 0; i < 4; ++i) {
    float s, c;
    sine_cosine(base, guest::v128_element(ctx.v[1], i), s, c);
    guest::store_f32(base, sines + 4 * i, s);
    guest::store_f32(base, cosines + 4 * i, c);
  }
}

// Rotation matrix (r3, 64 bytes) of the angles about X, Y and Z in v1 (w is
// not used), for row vectors: roll about Z, then pitch about X, then yaw
// about Y (Rz(z) x Rx(x) x Ry(y)).
PPC_FUNC_IMPL(__imp__sub_82440050) {
  const uint32_t out = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  const uint32_t sines = frame.local(80), cosines = frame.local(96);
  guest::v128 half{};
  for (int i = 0; i < 4; ++i)
    guest::v128_set_element(half, i, 0.5f * guest::v128_element(ctx.v[1], i));
  ctx.v[1] = half;
  ctx.r3 = sines;
  ctx.r4 = cosines;
  sub_8243FEC0(ctx, base);
  const float sx = guest::load_f32(base, sines), sy = guest::load_f32(base, sines + 4),
              sz = guest::load_f32(base, sines + 8);
  const float cx = guest::load_f32(base, cosines), cy = guest::load_f32(base, cosines + 4),
              cz = guest::load_f32(base, cosines + 8);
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
  for (uint32_t i = 0; i < 16; ++i)
    guest::store_f32(base, out + 4 * i, guest::flush_denormal(m[i]));
  ctx.r3 = out;
}
