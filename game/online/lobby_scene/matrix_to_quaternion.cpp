// The rotation quaternion of a matrix, which the lobby's pose code, the
// motion chains and the camera frustum use. Vector arithmetic of the guest:
// each product and sum rounded to single, denormal inputs and results taken
// as zero, the square root as the reciprocal root estimate refined once.
#include <cmath>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

float flush(float x) { return guest::flush_denormal(x); }
float mul(float a, float b) { return flush(flush(a) * flush(b)); }
float add(float a, float b) { return flush(flush(a) + flush(b)); }
float sub(float a, float b) { return flush(flush(a) - flush(b)); }

// The trace must be at least the smallest normal float for the w branch.
constexpr float kSmallestNormal = 1.17549435e-38f;

}  // namespace

// ---- Rotation quaternion (x, y, z, w) in v1 of rows 0 to 2 of the matrix
// passed by value in r3..r10 (two floats a register); row 3 and column 3 are
// not read. The eight registers are first stored into the caller's argument
// area at r1 + 16 and the rows read back from there. The branch is chosen
// by the largest of 1 + trace-like sums, w first (trace at least the
// smallest normal), then x, y, z with ties going to the earlier one; its
// element is half the root of its sum, the others the matching sums or
// differences of off-diagonal entries times half the reciprocal root. So the
// branch element is never negative and a rotation built from q gives q or
// -q. Calls nothing.
PPC_FUNC_IMPL(__imp__sub_8256A668) {
  velra::game::engine::spill_matrix_argument(ctx, base, 0);
  const uint32_t at = guest::r32(ctx.r1) + 16;
  float m[3][3];
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) m[r][c] = flush(guest::load_f32(base, at + 16 * r + 4 * c));

  // Each sum as m00 (+-1) + m11 (+-1) + m22 (+-1); the branch's element and
  // factor come from 1 + its sum (the vector unit forms all four lanes, but
  // only the chosen lane's are used).
  constexpr float kSigns[4][3] = {{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, 1, 1}};
  float q0[4];
  for (int e = 0; e < 4; ++e) {
    q0[e] = add(add(mul(m[0][0], kSigns[e][0]), mul(m[1][1], kSigns[e][1])),
                mul(m[2][2], kSigns[e][2]));
  }
  const int branch = q0[3] >= kSmallestNormal             ? 3
                     : (q0[0] >= q0[1] && q0[0] >= q0[2]) ? 0
                     : q0[1] >= q0[2]                     ? 1
                                                          : 2;
  const float t = add(1.0f, q0[branch]);
  const float estimate = flush(1.0f / std::sqrt(t));
  const float r =
      sub(estimate, mul(estimate, sub(mul(mul(estimate, estimate), mul(0.5f, t)), 0.5f)));
  const float root = (t == 0.0f || std::isinf(t)) ? t : mul(t, r);
  const float half = mul(0.5f, root), k = mul(0.5f, r);

  const float yz_sum = add(m[1][2], m[2][1]), yz_diff = sub(m[1][2], m[2][1]);
  const float zx_sum = add(m[0][2], m[2][0]), zx_diff = sub(m[2][0], m[0][2]);
  const float xy_sum = add(m[0][1], m[1][0]), xy_diff = sub(m[0][1], m[1][0]);
  velra::game::engine::Vec4 q;
  switch (branch) {
    case 3: q = {mul(yz_diff, k), mul(zx_diff, k), mul(xy_diff, k), half}; break;
    case 0: q = {half, mul(xy_sum, k), mul(zx_sum, k), mul(yz_diff, k)}; break;
    case 1: q = {mul(xy_sum, k), half, mul(yz_sum, k), mul(zx_diff, k)}; break;
    default: q = {mul(zx_sum, k), mul(yz_sum, k), half, mul(xy_diff, k)}; break;
  }
  velra::game::engine::set_vreg(ctx, 1, q);
}
