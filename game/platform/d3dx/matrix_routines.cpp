// Matrix routines of the platform's D3DX library: the 4x4 product, the
// translation matrix and the rotations about one axis. Matrices are 64 bytes
// of big-endian floats, row-major, for row vectors (the translation sits in
// row 3).
#include <cmath>

#include "guest.h"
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

}  // namespace

// Product: r3 = destination, r4 = left L, r5 = right M; writes L x M. Both
// inputs are read completely first, so the destination may be either of
// them. Each element is one multiply-add chain over the row of L, as the
// vector unit computes it. Returns r3.
PPC_FUNC_IMPL(__imp__sub_8278DBE0) {
  const uint32_t out = r32(ctx.r3), left = r32(ctx.r4), right = r32(ctx.r5);
  float l[4][4], m[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      l[r][c] = guest::load_f32(base, left + 16 * r + 4 * c);
      m[r][c] = guest::load_f32(base, right + 16 * r + 4 * c);
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float v = guest::flush_denormal(l[r][0] * m[0][c]);
      for (int k = 1; k < 4; ++k) v = guest::flush_denormal(guest::fma(l[r][k], m[k][c], v));
      guest::store_f32(base, out + 16 * r + 4 * c, v);
    }
  }
}

// Translation matrix: r3 = destination, f1, f2, f3 = x, y, z. Rows 0 to 2 of
// the identity and row 3 = (x, y, z, w) with w the float at 0x820021E4 of the
// image. Returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E0F8) {
  const uint32_t out = r32(ctx.r3);
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t c = 0; c < 4; ++c)
      guest::store_f32(base, out + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
  }
  guest::store_f32(base, out + 48, static_cast<float>(ctx.f1));
  guest::store_f32(base, out + 52, static_cast<float>(ctx.f2));
  guest::store_f32(base, out + 56, static_cast<float>(ctx.f3));
  guest::store_u32(base, out + 60, guest::load_u32(base, 0x820021E4));
}

// Rotation about the x axis: r3 = destination, f1 = angle in radians; returns r3.
PPC_FUNC_IMPL(__imp__sub_8278E218) { rotation(ctx, base, 0); }

// Rotation about the y axis: r3 = destination, f1 = angle in radians.
PPC_FUNC_IMPL(__imp__sub_8278E4A0) { rotation(ctx, base, 1); }

// Rotation about the z axis: r3 = destination, f1 = angle in radians.
PPC_FUNC_IMPL(__imp__sub_8278E728) { rotation(ctx, base, 2); }
