// Quaternion routines of the platform's D3DX library: the quaternion of a
// rotation matrix and the spherical interpolation of two quaternions.
// Quaternions are four big-endian floats (x, y, z, w); matrices are 64 bytes
// of big-endian floats, row-major, for row vectors.
#include <cmath>

#include "guest.h"
#include "velra_pch.h"

namespace {
using guest::r32;
}  // namespace

// Quaternion of a rotation matrix: r3 = destination (x, y, z, w), r4 =
// matrix; returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E9A0) {
  const uint32_t dest = r32(ctx.r3), m = r32(ctx.r4);
  auto e = [&](int i, int j) { return guest::load_f32(base, m + 16 * i + 4 * j); };
  const float trace = e(0, 0) + e(1, 1) + e(2, 2);
  float q[4];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q[3] = 0.25f * s;
    q[0] = (e(1, 2) - e(2, 1)) / s;
    q[1] = (e(2, 0) - e(0, 2)) / s;
    q[2] = (e(0, 1) - e(1, 0)) / s;
  } else if (e(0, 0) > e(1, 1) && e(0, 0) > e(2, 2)) {
    const float s = std::sqrt(1.0f + e(0, 0) - e(1, 1) - e(2, 2)) * 2.0f;
    q[3] = (e(1, 2) - e(2, 1)) / s;
    q[0] = 0.25f * s;
    q[1] = (e(0, 1) + e(1, 0)) / s;
    q[2] = (e(2, 0) + e(0, 2)) / s;
  } else if (e(1, 1) > e(2, 2)) {
    const float s = std::sqrt(1.0f + e(1, 1) - e(0, 0) - e(2, 2)) * 2.0f;
    q[3] = (e(2, 0) - e(0, 2)) / s;
    q[0] = (e(0, 1) + e(1, 0)) / s;
    q[1] = 0.25f * s;
    q[2] = (e(1, 2) + e(2, 1)) / s;
  } else {
    const float s = std::sqrt(1.0f + e(2, 2) - e(0, 0) - e(1, 1)) * 2.0f;
    q[3] = (e(0, 1) - e(1, 0)) / s;
    q[0] = (e(2, 0) + e(0, 2)) / s;
    q[1] = (e(1, 2) + e(2, 1)) / s;
    q[2] = 0.25f * s;
  }
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, dest + 4 * i, q[i]);
}

// Spherical interpolation of two quaternions: r3 = destination, r4 = A, r5 =
// B, f1 = t (0 gives A, 1 gives B); returns r3.
PPC_FUNC_IMPL(__imp__sub_8278EB88) {
  const uint32_t dest = r32(ctx.r3), qa = r32(ctx.r4), qb = r32(ctx.r5);
  const float t = static_cast<float>(ctx.f1);
  float a[4], b[4];
  for (uint32_t i = 0; i < 4; ++i) {
    a[i] = guest::load_f32(base, qa + 4 * i);
    b[i] = guest::load_f32(base, qb + 4 * i);
  }
  float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float sign = 1.0f;
  if (dot < 0.0f) {
    dot = -dot;
    sign = -1.0f;
  }
  float wa = 1.0f - t, wb = t;
  if (dot < 0.9999f) {
    const float theta = std::acos(dot);
    const float sine = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sine;
    wb = std::sin(t * theta) / sine;
  }
  wb *= sign;
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, dest + 4 * i, wa * a[i] + wb * b[i]);
}
