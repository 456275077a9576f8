// The point of the slide's course surface at a lateral and an along-course
// parameter, the same along one fixed column, and the three blends of a
// segment's points with a basis matrix (one template: three or four points,
// with or without the square term). Every slide routine that needs to know
// where on the slide a pair of course parameters lies calls the surface
// point; the grid argument callers pass is not read, the course grid is.
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

namespace {

// A blend: the basis matrix by value in r3..r10, u in f1 and the points in
// the caller's outgoing argument area right after the matrix; v1 = the sum.
template <int Points, bool Square>
void blend_body(PPCContext& ctx, uint8_t* base) {
  const Mat4 b = engine::lanes::matrix_argument(ctx, base, 0);
  const uint32_t area = guest::stack_arg_address(guest::r32(ctx.r1), 8);
  Lanes p[Points];
  for (int i = 0; i < Points; ++i) p[i] = engine::lanes::load_vec(base, area + 16 * i);
  set_vreg(
      ctx, 1,
      basis_blend<Points, Square>(image_float(base, 0x82063DE0), b, static_cast<float>(ctx.f1), p));
}

}  // namespace

// ---- Surface point: r3 = destination (kept in r3), f1 = x, f2 = s.
PPC_FUNC_IMPL(__imp__sub_826A9FE8) {
  store(base, guest::r32(ctx.r3),
        surface_point(base, grid(base), static_cast<float>(ctx.f1), static_cast<float>(ctx.f2)));
}

// ---- Column c = r6 of the grid at the lateral parameter f1; stored at r3.
PPC_FUNC_IMPL(__imp__sub_826AA2C0) {
  store(base, guest::r32(ctx.r3),
        column_point(base, grid(base), static_cast<float>(ctx.f1), static_cast<int32_t>(ctx.r6)));
}

// ---- The blends: three points with the square term (the end segments), four
// with it and three without (the derivative segments).
PPC_FUNC_IMPL(__imp__sub_826AA650) { blend_body<3, true>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_826A9E28) { blend_body<4, true>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_826A9F28) { blend_body<3, false>(ctx, base); }
