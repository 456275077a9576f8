// Determinant and inverse of a 4x4 matrix, matrix services of the scene
// timeline player that the engine calls.
#include "core/engine/shader_state.h"

using namespace velra::game::engine;

namespace {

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
