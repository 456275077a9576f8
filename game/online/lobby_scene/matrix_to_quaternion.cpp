// Matrix-to-quaternion conversion of the online lobby scene, which the
// engine's camera frustum record uses.
#include <cmath>

#include "core/engine/shader_state.h"

using namespace velra::game::engine;

// ---- Rotation quaternion (x, y, z, w) in v1 of the rotation in rows 0 to 2
// of the matrix passed by value in r3..r10 (row 3 is not read).
PPC_FUNC_IMPL(__imp__sub_8256A668) {
  const Mat4 m = matrix_argument(ctx, base, 0);
  const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
  Vec4 q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s,
         0.25f * s};
  } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
    const float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
    q = {0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[2][0] + m.m[0][2]) / s,
         (m.m[1][2] - m.m[2][1]) / s};
  } else if (m.m[1][1] > m.m[2][2]) {
    const float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
    q = {(m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s,
         (m.m[2][0] - m.m[0][2]) / s};
  } else {
    const float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
    q = {(m.m[2][0] + m.m[0][2]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s,
         (m.m[0][1] - m.m[1][0]) / s};
  }
  set_vreg(ctx, 1, q);
}
