// The textbook 4x4 inverse the host references of the benchmarks use.
#pragma once

#include "core/engine/shader_state.h"

namespace velra::bench {

// The textbook adjugate: the 2x2 determinants of the lower and upper two rows,
// the cofactors from them, divided by the determinant.
inline game::engine::Mat4 host_inverse(const game::engine::Mat4& m) {
  const float(*a)[4] = m.m;
  // s0 to s5 take rows 0 and 1 over the column pairs 01, 02, 03, 12, 13 and 23; c0 to c5 take rows
  // 2 and 3 over the same pairs in the same order.
  const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  // Each product joins complementary column pairs, so the two numbers add up to 5. The matrix must
  // be invertible: a zero determinant makes r, and with it the result, non-finite. For diag(2, 2,
  // 2, 1), s0 = 4 and c5 = 2 give r = 1/8, and o[0][0] becomes 2 * 2 / 8 = 0.5.
  const float r = 1.0f / (s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
  game::engine::Mat4 o;
  // Entry [i][j] is the cofactor of a[j][i], so the transpose is already built in. Columns 0 and 1
  // use the c terms, columns 2 and 3 the s terms.
  o.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * r;
  o.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * r;
  o.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * r;
  o.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * r;
  o.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * r;
  o.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * r;
  o.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * r;
  o.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * r;
  o.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * r;
  o.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * r;
  o.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * r;
  o.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * r;
  o.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * r;
  o.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * r;
  o.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * r;
  o.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * r;
  return o;
}

}  // namespace velra::bench
