// Sampling of the slide's course surface: the clamped fetch of one control
// point, the split of a parameter range into curve segments, a row of the
// grid evaluated along the course, the two tangents of the surface and its
// normal. The slide's ride step, projection, rider pose and camera call
// these; they only read the course grid.
#include <algorithm>
#include <cstdint>

#include "hooked_calls.h"
#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

namespace velra::game::water_slide::course {
namespace {

// The segment of the range 0..last that parameter p falls in: the first
// segment up to the unit value (u = p, so also below zero), the last from
// last - 1 on (u = p - (last - 1), so also beyond last), else the middle
// segment of four points from one index before p's whole part.
SlideSegment locate(float zero, float one, float p, int32_t last) {
  SlideSegment s;
  if (!(one < p)) {
    s.u = p;
    s.kind = kSlideSegmentFirst;
    s.first = 0;
    s.count = 3;
    return s;
  }
  const float u = p - static_cast<float>(offset_index(last, -1));
  if (!(u < zero)) {
    s.u = u;
    s.kind = kSlideSegmentLast;
    s.first = offset_index(last, -2);
    s.count = 3;
    return s;
  }
  const int32_t i = guest::to_s32(p);
  s.u = p - static_cast<float>(i);
  s.kind = kSlideSegmentMiddle;
  s.first = offset_index(i, -1);
  s.count = 4;
  return s;
}

// Column `column` at the lateral parameter x (sub_826AA2C0).
Lanes column_call(PPCContext& ctx, uint8_t* base, uint32_t scratch, float x, int32_t column) {
  ctx.r3 = scratch;
  ctx.r4 = kSlideCourseGridAddress;
  ctx.r6 = static_cast<uint32_t>(column);
  ctx.f1 = x;
  sub_826AA2C0(ctx, base);
  return load(base, scratch);
}

// The frame of a tangent: the segment the locator fills, the scratch vector
// of the point calls. The kind routine keeps the points it gets in this
// frame's argument save area (below 0x50).
constexpr uint32_t kTangentFrame = 0x80;
constexpr uint32_t kTangentSegment = 0x50;
constexpr uint32_t kTangentScratch = 0x60;

// A tangent: the segment of `p` over 0..last (the segment locator), its
// points from `point` (index, scratch), and the derivative by the routine
// the image's segment-kind table names for the segment's kind: the points
// by value in r3..r10 (each as two doublewords, the first element in the
// high word), u in f1, the result in v1. A kind outside the table gives the
// zero vector. The kind routines' hooks read the link register: it names the
// tangent routine at `routine`.
template <typename Point>
Lanes tangent(PPCContext& ctx, uint8_t* base, uint32_t routine, float p, int32_t last,
              Point point) {
  guest::Frame frame(ctx, base, kTangentFrame);
  const guest::CallsFrom calls(ctx, routine);
  const uint32_t segment = frame.local(kTangentSegment), scratch = frame.local(kTangentScratch);
  ctx.r3 = segment;
  ctx.r5 = static_cast<uint32_t>(last);
  ctx.f1 = p;
  sub_826A8FF8(ctx, base);
  const SlideSegment& s = guest::at<SlideSegment>(base, segment);
  const float u = s.u;
  const auto kind = static_cast<uint32_t>(s.kind.get());
  const int32_t first = s.first;
  const int32_t count = std::min(std::max(s.count.get(), 0), 4);
  Lanes points[4] = {};
  for (int32_t k = 0; k < count; ++k) points[k] = point(offset_index(first, k), scratch);
  if (kind > kSlideSegmentLast) return _mm_setzero_ps();
  for (int i = 0; i < 4; ++i) {
    alignas(16) uint32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), _mm_castps_si128(points[i]));
    ctx.gpr(3 + 2 * i) = (uint64_t{w[0]} << 32) | w[1];
    ctx.gpr(4 + 2 * i) = (uint64_t{w[2]} << 32) | w[3];
  }
  ctx.f1 = u;
  guest::call_indirect(ctx, base, guest::load_u32(base, kSlideSegmentKindRoutines + 4 * kind));
  return vreg(ctx, 1);
}

}  // namespace
}  // namespace velra::game::water_slide::course

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

// ---- Control point fetch: r3 = 16-byte destination, r5 = row, r6 = column,
// both clamped into the grid; the point in v0 and at r3.
PPC_FUNC_IMPL(__imp__sub_826A8518) {
  const Lanes p = clamped_point(base, static_cast<int32_t>(ctx.r5), static_cast<int32_t>(ctx.r6));
  set_vreg(ctx, 0, p);
  store(base, guest::r32(ctx.r3), p);
}

// ---- Segment locator: r3 = the `SlideSegment` to fill, r5 = last index N of
// the range, f1 = parameter.
PPC_FUNC_IMPL(__imp__sub_826A8FF8) {
  guest::at<SlideSegment>(base, guest::r32(ctx.r3)) =
      locate(image_float(base, kCourseZero), image_float(base, kCourseUnit),
             static_cast<float>(ctx.f1), static_cast<int32_t>(ctx.r5));
}

// ---- Row evaluation: r3 = destination, r4 = the course grid record (its last
// column index bounds the curve), r5 = row, f1 = along-course parameter; the
// point in v1 and at r3 (r3 kept). The exact and the middle columns come
// from the fetch routine; the end segments read their three points in line
// and hand them to the end-segment blend.
PPC_FUNC_IMPL(__imp__sub_826A8580) {
  const uint32_t out = guest::r32(ctx.r3);
  const int32_t last = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r4) + 4));
  const auto row = static_cast<int32_t>(ctx.r5);
  const auto s = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, kBlendCallerFrame);
  const uint32_t scratch = frame.local(kBlendCallerScratch);
  const Lanes p = curve_point(
      curve_constants(base), s, last,
      [&](int32_t k) { return fetch_call(ctx, base, sub_826A8518, scratch, row, k); },
      [&](bool first_segment, float u, int32_t first) {
        const Lanes q[3] = {clamped_point(base, row, first),
                            clamped_point(base, row, offset_index(first, 1)),
                            clamped_point(base, row, offset_index(first, 2))};
        return end_blend_call(ctx, base, sub_826AA650, frame.sp(), first_segment, u, q);
      });
  set_vreg(ctx, 1, p);
  store(base, out, p);
  ctx.r3 = out;
}

// ---- Lateral tangent, along-course tangent and normal at (f1 = x, f2 = s),
// stored at r3 (r3 kept). The lateral tangent derives the rows at s across
// x, the along-course tangent the columns at x along s; the normal is the
// along-course tangent crossed with the lateral one, not normalised.
PPC_FUNC_IMPL(__imp__sub_826A8DE0) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1), s = static_cast<float>(ctx.f2);
  store(base, out,
        tangent(ctx, base, 0x826A8DE0, x, last_row(base), [&](int32_t r, uint32_t scratch) {
          return row_call(ctx, base, sub_826A8580, scratch, r, s);
        }));
  ctx.r3 = out;
}
PPC_FUNC_IMPL(__imp__sub_826A8EA8) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1), s = static_cast<float>(ctx.f2);
  store(base, out,
        tangent(ctx, base, 0x826A8EA8, s, last_column(base), [&](int32_t k, uint32_t scratch) {
          return column_call(ctx, base, scratch, x, k);
        }));
  ctx.r3 = out;
}
PPC_FUNC_IMPL(__imp__sub_826A8F70) {
  const uint32_t out = guest::r32(ctx.r3);
  const auto x = static_cast<float>(ctx.f1), s = static_cast<float>(ctx.f2);
  Lanes normal;
  {
    guest::Frame frame(ctx, base, 0x80);
    const Lanes a = at_call(ctx, base, sub_826A8DE0, frame.local(0x50), x, s);
    const Lanes b = at_call(ctx, base, sub_826A8EA8, frame.local(0x60), x, s);
    normal = cross(b, a);
  }
  store(base, out, normal);
  ctx.r3 = out;
}
