// Least forms of the matrix services of the scene timeline player that the
// engine's camera publish, palette and rotation-order routines call. Each
// block is what those callers rely on; the owner of the scene timeline code
// replaces it with the full routine.
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

// Writes a rotation matrix for one axis from the sine/cosine pair of f1.
void axis_matrix(PPCContext& ctx, uint8_t* base, int axis) {
  const uint32_t dest = r32(ctx.r3);
  const double angle = ctx.f1;
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = frame.local(0x50);
  ctx.r4 = frame.local(0x54);
  ctx.f1 = angle;
  sub_82417BF8(ctx, base);
  const float s = guest::load_f32(base, frame.local(0x50));
  const float c = guest::load_f32(base, frame.local(0x54));
  const float l0 = image_float(base, kK0);
  Mat4 m{};
  m.m[3][3] = 1.0f;
  if (axis == 0) {
    m.m[0][0] = 1.0f;
    m.m[1][1] = c, m.m[1][2] = s;
    m.m[2][1] = -s, m.m[2][2] = c;
  } else if (axis == 1) {
    m.m[0][0] = c, m.m[0][1] = l0, m.m[0][2] = -s, m.m[0][3] = l0;
    m.m[1][1] = 1.0f;
    m.m[2][0] = s, m.m[2][1] = l0, m.m[2][2] = c, m.m[2][3] = l0;
  } else {
    m.m[0][0] = c, m.m[0][1] = s, m.m[0][2] = l0, m.m[0][3] = l0;
    m.m[1][0] = -s, m.m[1][1] = c, m.m[1][2] = l0, m.m[1][3] = l0;
    m.m[2][2] = 1.0f;
  }
  store_mat4(base, dest, m);
  ctx.r3 = dest;
}

float det3(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

float cofactor(const Mat4& m, int r, int c) {
  float v[9];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == r) continue;
    for (int j = 0; j < 4; ++j) {
      if (j == c) continue;
      v[n++] = m.m[i][j];
    }
  }
  const float minor = det3(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return ((r + c) % 2 == 0) ? minor : -minor;
}

float determinant(const Mat4& m) {
  float d = 0.0f;
  for (int j = 0; j < 4; ++j) d = d + m.m[0][j] * cofactor(m, 0, j);
  return d;
}

}  // namespace

// ---- Sine and cosine pair: f1 = angle; s stored at r3, c at r4 (single floats).
PPC_FUNC_IMPL(__imp__sub_82417BF8) {
  guest::store_f32(base, r32(ctx.r3), static_cast<float>(std::sin(ctx.f1)));
  guest::store_f32(base, r32(ctx.r4), static_cast<float>(std::cos(ctx.f1)));
}

// ---- Rotation about X: r3 = 64-byte destination, f1 = angle.
PPC_FUNC_IMPL(__imp__sub_82417988) { axis_matrix(ctx, base, 0); }
// ---- Rotation about Y.
PPC_FUNC_IMPL(__imp__sub_82417A58) { axis_matrix(ctx, base, 1); }
// ---- Rotation about Z.
PPC_FUNC_IMPL(__imp__sub_82417B28) { axis_matrix(ctx, base, 2); }

// ---- Determinant of the matrix passed by value in r3..r10, in all lanes of v1.
PPC_FUNC_IMPL(__imp__sub_8241EA40) {
  const float d = determinant(matrix_argument(ctx, base, 0));
  set_vreg(ctx, 1, {d, d, d, d});
}

// ---- Inverse: r3 = result, r4 = determinant vector (rounded down to 16), the
// matrix by value from r5 (last two doublewords at the caller's r1 + 80/88).
// No check for a zero determinant; returns r3.
PPC_FUNC_IMPL(__imp__sub_8241E808) {
  const Mat4 m = matrix_argument(ctx, base, 2);
  const float d = determinant(m);
  if (r32(ctx.r4) != 0) store_vec4(base, r32(ctx.r4) & ~15u, {d, d, d, d});
  const float inv = 1.0f / d;
  Mat4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = cofactor(m, j, i) * inv;
  store_mat4(base, r32(ctx.r3), out);
}
