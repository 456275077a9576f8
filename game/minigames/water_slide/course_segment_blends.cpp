// The segment-kind routines of the course evaluation and the inverse the
// projection solves its steps with. Each segment-kind routine takes the
// control points of one curve segment by value and the local parameter u and
// hands them, with its own constant basis matrix, to a blend of the course
// surface point: one row of data per routine below. The image's table at
// 0x82194B4C names the routine of each segment kind; the tangents of the
// surface go through it.
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

namespace velra::game::water_slide::course {
namespace {

// A segment-kind routine: its guest address, its basis matrix and the blend
// it hands the points to (four points with the square term, or three
// without), called through its table entry.
struct SegmentBlendEntry {
  uint32_t routine;
  uint32_t basis;
  PPCFunc* blend;
};

const SegmentBlendEntry kSegmentBlendEntries[] = {
    {0x826A33B8, kSlideFourPointBasis, sub_826A9E28},
    {0x826A3440, kSlideBlendBasisA, sub_826A9F28},
    {0x826A34C8, kSlideBlendBasisB, sub_826A9F28},
};

// The entry's guest form: the 64 bytes of points it received in r3..r10 go
// to its caller's argument save area and from there to its own outgoing
// area (the blend's second by-value argument), its basis matrix into r3..r10;
// u stays in f1 and the blend's v1 is the result.
void forward_to_blend(PPCContext& ctx, uint8_t* base, const SegmentBlendEntry& e) {
  const uint32_t home = guest::stack_arg_address(guest::r32(ctx.r1), 0);
  for (uint32_t k = 0; k < 8; ++k) guest::store_u64(base, home + 8 * k, ctx.gpr(3 + k));
  guest::Frame frame(ctx, base, 0xA0);
  guest::copy_guest(base, guest::stack_arg_address(frame.sp(), 8), home, 64);
  for (uint32_t k = 0; k < 8; ++k) ctx.gpr(3 + k) = guest::load_u64(base, e.basis + 8 * k);
  e.blend(ctx, base);
}

}  // namespace
}  // namespace velra::game::water_slide::course

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

// ---- Segment-kind routines: points by value in r3..r10, f1 = u; v1 = the
// blend of the points with the routine's basis matrix.
PPC_FUNC_IMPL(__imp__sub_826A33B8) { forward_to_blend(ctx, base, kSegmentBlendEntries[0]); }
PPC_FUNC_IMPL(__imp__sub_826A3440) { forward_to_blend(ctx, base, kSegmentBlendEntries[1]); }
PPC_FUNC_IMPL(__imp__sub_826A34C8) { forward_to_blend(ctx, base, kSegmentBlendEntries[2]); }

// ---- Inverse of the matrix whose rows 0..2 are v1, v2, v3 and whose row 3 is
// the image's constant row: r3 = the 64-byte destination, returned in r3.
// The determinant and the inverse are the scene code's; a singular matrix
// gives what its inverse gives.
PPC_FUNC_IMPL(__imp__sub_826A32C8) {
  const uint32_t destination = guest::r32(ctx.r3);
  Mat4 m;
  engine::lanes::set_lanes(m, 0, vreg(ctx, 1));
  engine::lanes::set_lanes(m, 1, vreg(ctx, 2));
  engine::lanes::set_lanes(m, 2, vreg(ctx, 3));
  engine::lanes::set_lanes(m, 3, load(base, kSlideMatrixLastRow));
  guest::Frame frame(ctx, base, 0x130);
  const uint32_t matrix = frame.local(0xB0), result = frame.local(0xF0);
  const uint32_t determinant = frame.local(0xA0);
  engine::lanes::store_mat4(base, matrix, m);
  engine::lanes::pass_matrix(ctx, base, m, 0);
  sub_8241EA40(ctx, base);
  store(base, determinant, vreg(ctx, 1));
  ctx.r3 = result;
  ctx.r4 = determinant;
  engine::lanes::pass_matrix(ctx, base, m, 2);
  sub_8241E808(ctx, base);
  guest::copy_guest(base, destination, result, 64);
  ctx.r3 = destination;
}
