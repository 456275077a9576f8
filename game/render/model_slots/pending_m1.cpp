// Stand-in for the platform matrix inverse until its own translation lands:
// r3 = result, r4 = determinant (float) or 0, r5 = the matrix; r3 is kept.
#include "core/engine/shader_state.h"

using guest::r32;

// Inverts a 4x4 matrix by Gauss-Jordan elimination with row pivoting: the matrix is joined to the
// identity, and once its left half is reduced, the right half holds the inverse.
PPC_FUNC_IMPL(__imp__sub_8278DDC0) {
  using velra::game::engine::Mat4;
  const Mat4 m = velra::game::engine::load_mat4(base, r32(ctx.r5));
  float a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m.m[i][j] : (j - 4 == i ? 1.0f : 0.0f);
  float det = 1.0f;
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // No usable pivot means a singular matrix: r3 becomes 0 and neither output is written.
    if (a[p][c] == 0.0f) {
      ctx.r3 = 0;
      return;
    }
    if (p != c) {
      for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
      det = -det;
    }
    det *= a[c][c];
    // Copied first, since the loop overwrites a[c][c] with 1 before reaching the later columns.
    const float pivot = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= pivot;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const float f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Mat4 out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = a[i][j + 4];
  if (r32(ctx.r4) != 0) guest::store_f32(base, r32(ctx.r4), det);
  velra::game::engine::store_mat4(base, r32(ctx.r3), out);
}
