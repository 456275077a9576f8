// Interim forms of math routines of the platform's D3DX library that the core
// system services call (rotation builders, vector transforms, quaternions);
// the platform library's owner replaces each block. Matrices are 64 bytes of
// big-endian floats, row-major, for row vectors.
#include <cmath>

#include "velra_pch.h"

namespace {

using guest::r32;
void store_matrix(uint8_t* base, uint32_t address, const float (&m)[16]) {
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, address + 4 * i, m[i]);
}

// Rotation about one axis: the two other axes' rows turn by the angle f1.
void rotation(PPCContext& ctx, uint8_t* base, int axis) {
  const float angle = static_cast<float>(ctx.f1);
  const float s = std::sin(angle), c = std::cos(angle);
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane that turns
  m[4 * a + a] = c;
  m[4 * a + b] = s;
  m[4 * b + a] = -s;
  m[4 * b + b] = c;
  store_matrix(base, r32(ctx.r3), m);
}

void transform(PPCContext& ctx, uint8_t* base, bool point) {
  const uint32_t dest = r32(ctx.r3), src = r32(ctx.r4), m = r32(ctx.r5);
  const float x = guest::load_f32(base, src), y = guest::load_f32(base, src + 4),
              z = guest::load_f32(base, src + 8);
  float out[3];
  for (uint32_t j = 0; j < 3; ++j) {
    float v = x * guest::load_f32(base, m + 4 * j);
    v = v + y * guest::load_f32(base, m + 16 + 4 * j);
    v = v + z * guest::load_f32(base, m + 32 + 4 * j);
    if (point) v = v + guest::load_f32(base, m + 48 + 4 * j);
    out[j] = v;
  }
  for (uint32_t j = 0; j < 3; ++j) guest::store_f32(base, dest + 4 * j, out[j]);
}

}  // namespace

// ---- sub_8278E218: rotation about the x axis (interim) ----
// r3 = destination, f1 = angle in radians; returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E218) { rotation(ctx, base, 0); }

// ---- sub_8278E4A0: rotation about the y axis (interim) ----
PPC_FUNC_IMPL(__imp__sub_8278E4A0) { rotation(ctx, base, 1); }

// ---- sub_8278E728: rotation about the z axis (interim) ----
PPC_FUNC_IMPL(__imp__sub_8278E728) { rotation(ctx, base, 2); }

// ---- sub_8278D880: direction transform (interim) ----
// r3 = destination (3 floats), r4 = source, r5 = matrix: x·row0 + y·row1 + z·row2.
PPC_FUNC_IMPL(__imp__sub_8278D880) { transform(ctx, base, false); }

// ---- sub_8278D910: point transform without division (interim) ----
PPC_FUNC_IMPL(__imp__sub_8278D910) { transform(ctx, base, true); }

// ---- sub_8278E9A0: quaternion of a rotation matrix (interim) ----
// r3 = destination (x, y, z, w), r4 = matrix; returns r3.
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

// ---- sub_8278EB88: spherical interpolation of two quaternions (interim) ----
// r3 = destination, r4 = A, r5 = B, f1 = t (0 gives A, 1 gives B); returns r3.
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
