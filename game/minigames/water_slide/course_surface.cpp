// Sampling of the slide's course surface: the clamped fetch of one control
// point, the split of a parameter range into curve segments, a row of the
// grid evaluated along the course, the two tangents of the surface and its
// normal. The slide's ride step, projection, rider pose and camera call
// these; they only read the course grid.
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

namespace velra::game::water_slide::course {

namespace {

// The derivative across the rows at x of the rows that `row` gives.
template <typename Row>
Lanes lateral_of(PPCContext& ctx, uint8_t* base, const Grid& g, float x, Row&& row) {
  const Segment seg = locate(g.zero, g.one, x, g.last_row);
  Lanes p[4] = {};
  for (int k = 0; k < seg.count; ++k) p[k] = row(offset_index(seg.first, k));
  return segment_derivative(ctx, base, g, seg, p);
}

// Values of one function of an index, each evaluated once (a segment and
// its surface point use at most four).
template <typename F>
struct Once {
  F f;
  int32_t index[4];
  Lanes value[4];
  int n = 0;
  Lanes operator()(int32_t i) {
    for (int k = 0; k < n; ++k)
      if (index[k] == i) return value[k];
    const Lanes v = f(i);
    if (n < 4) {
      index[n] = i;
      value[n++] = v;
    }
    return v;
  }
};
template <typename F>
Once(F) -> Once<F>;

}  // namespace

Lanes lateral_tangent(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s) {
  return lateral_of(ctx, base, g, x, [&](int32_t r) { return row_point(base, g, r, s); });
}

SurfaceFrame surface_frame(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s,
                           bool with_point) {
  // Every control point the rows at s and the columns at x use lies in the
  // patch of the two segments (the surface point's and the rows' curve
  // points use a part of their segment): each is fetched once.
  const Segment across = locate(g.zero, g.one, x, g.last_row);
  const Segment along = locate(g.zero, g.one, s, g.last_column);
  Lanes patch[4][4];
  for (int a = 0; a < across.count; ++a)
    for (int b = 0; b < along.count; ++b)
      patch[a][b] = fetch(base, g, offset_index(across.first, a), offset_index(along.first, b));
  const auto point = [&](int32_t r, int32_t k) {
    const uint32_t a = static_cast<uint32_t>(r) - static_cast<uint32_t>(across.first);
    const uint32_t b = static_cast<uint32_t>(k) - static_cast<uint32_t>(along.first);
    if (a < static_cast<uint32_t>(across.count) && b < static_cast<uint32_t>(along.count))
      return patch[a][b];
    return fetch(base, g, r, k);
  };
  Once rows{[&](int32_t r) {
    return curve_point(g, s, g.last_column, [&](int32_t k) { return point(r, k); });
  }};
  const auto row = [&rows](int32_t r) { return rows(r); };
  SurfaceFrame f;
  f.point = with_point ? curve_point(g, x, g.last_row, row) : _mm_setzero_ps();
  f.lateral = lateral_of(ctx, base, g, x, row);
  Lanes columns[4] = {};
  for (int k = 0; k < along.count; ++k) {
    const int32_t column = offset_index(along.first, k);
    columns[k] = curve_point(g, x, g.last_row, [&](int32_t r) { return point(r, column); });
  }
  f.along = segment_derivative(ctx, base, g, along, columns);
  return f;
}

Lanes along_tangent(PPCContext& ctx, uint8_t* base, const Grid& g, float x, float s) {
  const Segment seg = locate(g.zero, g.one, s, g.last_column);
  Lanes p[4] = {};
  for (int k = 0; k < seg.count; ++k) p[k] = column_point(base, g, x, offset_index(seg.first, k));
  return segment_derivative(ctx, base, g, seg, p);
}

}  // namespace velra::game::water_slide::course

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

// ---- Control point fetch: r3 = 16-byte destination, r5 = row, r6 = column,
// both clamped into the grid; the point in v0 and at r3.
PPC_FUNC_IMPL(__imp__sub_826A8518) {
  const Lanes p =
      fetch(base, grid(base), static_cast<int32_t>(ctx.r5), static_cast<int32_t>(ctx.r6));
  set_vreg(ctx, 0, p);
  store(base, guest::r32(ctx.r3), p);
}

// ---- Segment locator: r3 = the `SlideSegment` to fill, r5 = last index N of
// the range, f1 = parameter.
PPC_FUNC_IMPL(__imp__sub_826A8FF8) {
  const Segment s = locate(image_float(base, 0x823E9434), image_float(base, 0x82063DE0),
                           static_cast<float>(ctx.f1), static_cast<int32_t>(ctx.r5));
  auto& out = guest::at<SlideSegment>(base, guest::r32(ctx.r3));
  out.u = s.u;
  out.kind = s.kind;
  out.first = s.first;
  out.count = s.count;
}

// ---- Row evaluation: r3 = destination, r4 = the course grid record (its last
// column index bounds the curve), r5 = row, f1 = along-course parameter; the
// point in v1 and at r3.
PPC_FUNC_IMPL(__imp__sub_826A8580) {
  Grid g = grid(base);
  g.last_column = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r4) + 4));
  const Lanes p = row_point(base, g, static_cast<int32_t>(ctx.r5), static_cast<float>(ctx.f1));
  set_vreg(ctx, 1, p);
  store(base, guest::r32(ctx.r3), p);
}

// ---- Lateral tangent, along-course tangent and normal at (f1 = x, f2 = s),
// stored at r3. The normal is the along-course tangent crossed with the
// lateral one, not normalised.
PPC_FUNC_IMPL(__imp__sub_826A8DE0) {
  const uint32_t out = guest::r32(ctx.r3);
  store(base, out,
        lateral_tangent(ctx, base, grid(base), static_cast<float>(ctx.f1),
                        static_cast<float>(ctx.f2)));
}
PPC_FUNC_IMPL(__imp__sub_826A8EA8) {
  const uint32_t out = guest::r32(ctx.r3);
  store(
      base, out,
      along_tangent(ctx, base, grid(base), static_cast<float>(ctx.f1), static_cast<float>(ctx.f2)));
}
PPC_FUNC_IMPL(__imp__sub_826A8F70) {
  const uint32_t out = guest::r32(ctx.r3);
  store(base, out,
        normal(ctx, base, grid(base), static_cast<float>(ctx.f1), static_cast<float>(ctx.f2)));
}
