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

// The blend of `Points` points with the basis matrix b at u: point i weighs
// lane i of U1 * row 0 + u * row 1 (+ u^2 * row 2 where `Square`), the
// points summed in order.
template <int Points, bool Square, typename Ops>
Lanes basis_sum(Ops& o, const Mat4& b, float one, float u, const Lanes* p) {
  Lanes w = o.add(o.mul(engine::lanes::lanes_of(b, 0), splat(one)),
                  o.mul(engine::lanes::lanes_of(b, 1), splat(u)));
  if constexpr (Square) w = o.add(w, o.mul(engine::lanes::lanes_of(b, 2), splat(u * u)));
  alignas(16) float wi[4];
  _mm_store_ps(wi, w);
  Lanes r = o.mul(p[0], splat(wi[0]));
  for (int i = 1; i < Points; ++i) r = o.add(r, o.mul(p[i], splat(wi[i])));
  return r;
}

// A blend: the basis matrix by value in r3..r10, u in f1 and the points in
// the caller's outgoing argument area right after the matrix; v1 = the sum.
template <int Points, bool Square>
void blend_body(PPCContext& ctx, uint8_t* base) {
  const Mat4 b = engine::lanes::matrix_argument(ctx, base, 0);
  const uint32_t area = guest::stack_arg_address(guest::r32(ctx.r1), 8);
  Lanes p[Points];
  for (int i = 0; i < Points; ++i) p[i] = engine::lanes::load_vec(base, area + 16 * i);
  const float one = image_float(base, kCourseUnit), u = static_cast<float>(ctx.f1);
  Watched watched;
  Lanes r = basis_sum<Points, Square>(watched, b, one, u, p);
  if (!watched.clean()) [[unlikely]] {
    Flushed flushed;
    r = basis_sum<Points, Square>(flushed, b, one, u, p);
  }
  set_vreg(ctx, 1, r);
}

}  // namespace

// ---- Surface point: r3 = destination (kept in r3), f1 = x, f2 = s. The rows
// around x come from the row evaluation at s; the end segments hand their
// three rows to the end-segment blend.
PPC_FUNC_IMPL(__imp__sub_826A9FE8) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1), s = static_cast<float>(ctx.f2);
  Lanes p;
  {
    guest::Frame frame(ctx, base, kBlendCallerFrame);
    const uint32_t scratch = frame.local(kBlendCallerScratch);
    const auto row = [&](int32_t r) { return row_call(ctx, base, sub_826A8580, scratch, r, s); };
    p = curve_point(
        curve_constants(base), x, last_row(base), row,
        [&](bool first_segment, float u, int32_t first) {
          const Lanes q[3] = {row(first), row(offset_index(first, 1)), row(offset_index(first, 2))};
          return end_blend_call(ctx, base, sub_826AA650, frame.sp(), first_segment, u, q);
        });
  }
  store(base, out, p);
  ctx.r3 = out;
}

// ---- Column c = r6 of the grid at the lateral parameter f1; stored at r3 (r3
// kept). The exact and the middle rows come from the fetch routine; the end
// segments read their three points in line.
PPC_FUNC_IMPL(__imp__sub_826AA2C0) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1);
  const auto column = static_cast<int32_t>(ctx.r6);
  Lanes p;
  {
    guest::Frame frame(ctx, base, kBlendCallerFrame);
    const uint32_t scratch = frame.local(kBlendCallerScratch);
    p = curve_point(
        curve_constants(base), x, last_row(base),
        [&](int32_t r) { return fetch_call(ctx, base, sub_826A8518, scratch, r, column); },
        [&](bool first_segment, float u, int32_t first) {
          const Lanes q[3] = {clamped_point(base, first, column),
                              clamped_point(base, offset_index(first, 1), column),
                              clamped_point(base, offset_index(first, 2), column)};
          return end_blend_call(ctx, base, sub_826AA650, frame.sp(), first_segment, u, q);
        });
  }
  store(base, out, p);
  ctx.r3 = out;
}

// ---- The blends: three points with the square term (the end segments), four
// with it and three without (the derivative segments).
PPC_FUNC_IMPL(__imp__sub_826AA650) { blend_body<3, true>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_826A9E28) { blend_body<4, true>(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_826A9F28) { blend_body<3, false>(ctx, base); }
