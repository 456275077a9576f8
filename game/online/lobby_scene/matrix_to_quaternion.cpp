// The rotation quaternion of a matrix, which the lobby's pose code, the
// motion chains and the camera frustum use: the guest entry point over the
// host form of lobby_vector_math.h. Vector arithmetic of the guest: each
// product and sum rounded to single, denormal inputs and results taken as
// zero, the square root as the reciprocal root estimate refined once.
#include "core/engine/matrix_lanes.h"
#include "hooked_calls.h"
#include "online/lobby_scene/lobby_vector_math.h"
#include "velra_pch.h"

// The skeleton evaluation converts its matrices with the host form.
VELRA_HOST_FORM(sub_8256A668);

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
  namespace engine = velra::game::engine;
  namespace vector_math = velra::game::online::vector_math;
  engine::spill_matrix_argument(ctx, base, 0);
  const engine::Mat4 m = engine::lanes::load_mat4(base, guest::r32(ctx.r1) + 16);
  vector_math::set_vreg_lanes(ctx, 1, vector_math::quaternion_lanes(m));
}
