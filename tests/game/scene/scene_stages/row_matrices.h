// Host-side 4x4 row-vector matrices for the expected values of the scene
// stage tests: identity, translation, scale, the rotations about X, Y and Z,
// and the plain product.
#pragma once

#include <cmath>

#include "core/engine/shader_state.h"

namespace velra::test::row_matrices {

using game::engine::Mat4;

inline Mat4 identity() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}
inline Mat4 with_row3(Mat4 m, float x, float y, float z) {
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}
inline Mat4 translated(float x, float y, float z) { return with_row3(identity(), x, y, z); }
inline Mat4 diagonal(float x, float y, float z) {
  Mat4 m = identity();
  m.m[0][0] = x, m.m[1][1] = y, m.m[2][2] = z;
  return m;
}
// Row-vector rotations: about X [1 0 0][0 c s][0 -s c], about Y [c 0 -s][0 1 0][s 0 c],
// about Z [c s 0][-s c 0][0 0 1].
inline Mat4 rotation(int axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Mat4 m = identity();
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  m.m[i][i] = c, m.m[i][j] = s, m.m[j][i] = -s, m.m[j][j] = c;
  return m;
}
inline Mat4 times(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) out.m[i][j] += a.m[i][k] * b.m[k][j];
  return out;
}

}  // namespace velra::test::row_matrices
