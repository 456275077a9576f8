// Shared trigonometric, vector and rotation routines: sine and cosine pairs,
// scaling a vector to a length, the rotation that turns one direction into
// another, rotation angles of a matrix and the rotation blend of two
// matrices. A matrix address of 0 means the current matrix 0x834C1230 where
// a routine says so. Constants are read from the game image.
#include <cmath>

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kRotationThreshold = 0x823EBB2C;
constexpr uint32_t kQuaternionFactor = 0x821CE4A4;
constexpr uint32_t kRadiansToUnits = 0x823EB94C;
constexpr uint32_t kRadiansToUnitsPitch = 0x823EBD88;

uint32_t matrix_or_current(uint64_t r3) { return r32(r3) == 0 ? kCurrentMatrix : r32(r3); }

// Sine to r4 and cosine to r5 of θ (single), through the C runtime.
void sine_cosine(PPCContext& ctx, uint8_t* base, float theta) {
  const uint32_t sine_out = r32(ctx.r4), cosine_out = r32(ctx.r5);
  ctx.f1 = theta;
  sub_829ECE48(ctx, base);
  guest::store_f32(base, sine_out, static_cast<float>(ctx.f1));
  ctx.f1 = theta;
  sub_829ECF20(ctx, base);
  guest::store_f32(base, cosine_out, static_cast<float>(ctx.f1));
}

// Length of (x, y, z) at r3; when above Z scales all four floats by
// numerator / length.
float scale_to(uint8_t* base, uint32_t v, float numerator_or_nan, bool by_length) {
  const float x = guest::load_f32(base, v);
  const float y = guest::load_f32(base, v + 4);
  const float z = guest::load_f32(base, v + 8);
  const float w = guest::load_f32(base, v + 12);
  const float t = y * y;
  const float u = guest::fma(x, x, t);
  const float q = guest::fma(z, z, u);
  const float len = std::sqrt(q);
  if (len > guest::load_f32(base, kFloatZ)) {
    const float s = (by_length ? numerator_or_nan : guest::load_f32(base, kFloatK)) / len;
    guest::store_f32(base, v, s * x);
    guest::store_f32(base, v + 4, s * y);
    guest::store_f32(base, v + 8, s * z);
    guest::store_f32(base, v + 12, w * s);
  }
  return len;
}

double atan2_guest(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return ctx.f1;
}

// The three rotation angles of matrix m, each rounded to single.
void rotation_angles(PPCContext& ctx, uint8_t* base, uint32_t m, float out[3]) {
  auto e = [&](uint32_t i, uint32_t j) { return guest::load_f32(base, m + 16 * i + 4 * j); };
  const float t = e(2, 2) * e(2, 2);
  const float q = guest::fma(e(1, 2), e(1, 2), t);
  out[0] = static_cast<float>(atan2_guest(ctx, base, e(1, 2), e(2, 2)));
  const float r = static_cast<float>(std::sqrt(static_cast<double>(q)));
  out[1] = static_cast<float>(atan2_guest(ctx, base, e(0, 2), r));
  out[2] = static_cast<float>(atan2_guest(ctx, base, e(0, 1), e(0, 0)));
}

}  // namespace

// Sine and cosine of r3 integer angle units into r4 and r5.
PPC_FUNC_IMPL(__imp__sub_8262C1B8) {
  const int32_t units = static_cast<int32_t>(r32(ctx.r3));
  const float theta =
      static_cast<float>(static_cast<double>(units)) * guest::load_f32(base, kAngleUnitToRadians);
  sine_cosine(ctx, base, theta);
}

// Sine and cosine of f1 radians into r4 and r5.
PPC_FUNC_IMPL(__imp__sub_8262C240) {
  const double theta = ctx.f1;
  const uint32_t sine_out = r32(ctx.r4), cosine_out = r32(ctx.r5);
  sub_829ECE48(ctx, base);
  guest::store_f32(base, sine_out, static_cast<float>(ctx.f1));
  ctx.f1 = theta;
  sub_829ECF20(ctx, base);
  guest::store_f32(base, cosine_out, static_cast<float>(ctx.f1));
}

// Scales the vector r3 to length f1 (f1 is kept).
PPC_FUNC_IMPL(__imp__sub_8262C2A0) {
  scale_to(base, r32(ctx.r3), static_cast<float>(ctx.f1), true);
}

// Scales the vector r3 to unit length; f1 = its length before.
PPC_FUNC_IMPL(__imp__sub_8262C2F8) { ctx.f1 = scale_to(base, r32(ctx.r3), 0.0f, false); }

// Rotation turning direction r4 into direction r5, written to r3 (0: the
// current matrix); r3 = 1, or 0 with the base matrix for opposite directions.
PPC_FUNC_IMPL(__imp__sub_8262C6A8) {
  const uint32_t d = matrix_or_current(ctx.r3);
  const uint32_t pa = r32(ctx.r4), pb = r32(ctx.r5);
  const float ax = guest::load_f32(base, pa);
  const float ay = guest::load_f32(base, pa + 4);
  const float az = guest::load_f32(base, pa + 8);
  const float bx = guest::load_f32(base, pb);
  const float by = guest::load_f32(base, pb + 4);
  const float bz = guest::load_f32(base, pb + 8);
  const float k = guest::load_f32(base, kFloatK), filler = guest::load_f32(base, kFloatZ);
  const float p = az * bz, q1 = ay * bx, q2 = bz * ax, q3 = by * az;
  const float s1 = guest::fma(ax, bx, p);
  const float vy = guest::fma(bx, az, -q2);
  const float vz = guest::fma(ax, by, -q1);
  const float vx = guest::fma(bz, ay, -q3);
  const float e = guest::fma(by, ay, s1);
  const float den = k + e;
  if (!(den > guest::load_f32(base, kRotationThreshold))) {
    for (uint32_t w = 0; w < 16; ++w)
      guest::store_u32(base, d + 4 * w, guest::load_u32(base, kBaseMatrix + 4 * w));
    ctx.r3 = 0;
    return;
  }
  const float h = k / den;
  auto put = [&](uint32_t i, uint32_t j, float v) {
    guest::store_f32(base, d + 16 * i + 4 * j, v);
  };
  put(3, 3, k);
  put(0, 3, filler);
  put(1, 3, filler);
  put(2, 3, filler);
  put(3, 0, filler);
  put(3, 1, filler);
  put(3, 2, filler);
  const float hz = h * vz, hy = h * vy, hx = h * vx;
  const float hxz = vx * hz, hxy = vx * hy, hyz = hz * vy;
  put(0, 0, guest::fma(hx, vx, e));
  put(1, 1, guest::fma(hy, vy, e));
  put(2, 2, guest::fma(hz, vz, e));
  put(0, 1, hxy + vz);
  put(1, 0, hxy - vz);
  put(0, 2, hxz - vy);
  put(2, 0, hxz + vy);
  put(1, 2, hyz + vx);
  put(2, 1, hyz - vx);
  ctx.r3 = 1;
}

// Rotation angles (radians) of matrix r3 (0: current) into the three floats at r4.
PPC_FUNC_IMPL(__imp__sub_8262CB70) {
  const uint32_t m = matrix_or_current(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  float a[3];
  rotation_angles(ctx, base, m, a);
  guest::store_f32(base, out, a[0]);
  guest::store_f32(base, out + 4, -a[1]);
  guest::store_f32(base, out + 8, a[2]);
}

// Rotation angles of matrix r3 (0: current) in integer angle units into the
// three words at r4.
PPC_FUNC_IMPL(__imp__sub_8262CAA0) {
  const uint32_t m = matrix_or_current(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  float a[3];
  rotation_angles(ctx, base, m, a);
  const float ka = guest::load_f32(base, kRadiansToUnits);
  const float kb = guest::load_f32(base, kRadiansToUnitsPitch);
  guest::store_u32(base, out, static_cast<uint32_t>(guest::to_s32(ka * a[0])));
  guest::store_u32(base, out + 4, static_cast<uint32_t>(guest::to_s32(kb * a[1])));
  guest::store_u32(base, out + 8, static_cast<uint32_t>(guest::to_s32(ka * a[2])));
}

// Rows 0-2 of r3 := the rotation interpolated by f1 from matrix r4's rotation
// to matrix r5's; row 3 of r3 stays.
PPC_FUNC_IMPL(__imp__sub_8262C8C0) {
  const uint32_t d = r32(ctx.r3), ma = r32(ctx.r4), mb = r32(ctx.r5);
  const double t = ctx.f1;
  guest::Frame frame(ctx, base, 160);
  const uint32_t qa = frame.local(80), qb = frame.local(96), qr = frame.local(112);
  ctx.r3 = qa;
  ctx.r4 = ma;
  sub_8278E9A0(ctx, base);
  ctx.r3 = qb;
  ctx.r4 = mb;
  sub_8278E9A0(ctx, base);
  ctx.r3 = qr;
  ctx.r4 = qa;
  ctx.r5 = qb;
  ctx.f1 = t;
  sub_8278EB88(ctx, base);
  const float x = guest::load_f32(base, qr);
  const float y = guest::load_f32(base, qr + 4);
  const float z = guest::load_f32(base, qr + 8);
  const float w = guest::load_f32(base, qr + 12);
  const float tf = guest::load_f32(base, kQuaternionFactor);
  const float k = guest::load_f32(base, kFloatK);
  const float filler = guest::load_f32(base, kFloatZ);
  const float x2 = tf * x, y2 = tf * y, z2 = tf * z;
  const float xx = x2 * x, yy = y * y2, xz = x2 * z, zz = z * z2, xy = x2 * y, xw = w * x2,
              yz = z * y2, yw = y2 * w, zw = w * z2;
  const float rows[3][4] = {
      {(k - yy) - zz, zw + xy, xz - yw, filler},
      {xy - zw, (k - zz) - xx, xw + yz, filler},
      {xz + yw, yz - xw, (k - xx) - yy, filler},
  };
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t j = 0; j < 4; ++j) guest::store_f32(base, d + 16 * i + 4 * j, rows[i][j]);
}
