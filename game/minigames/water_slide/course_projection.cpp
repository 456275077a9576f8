// The projection of a world position onto the slide's course: the course
// coordinates (x, y, s) with W = S(x, s) + y N(x, s), S the surface and N its
// unnormalised normal, solved from a guess by a coarse search over the grid's
// control points and then Newton steps, each step shortened once when it
// makes the residual worse. The ride step stores the result's x and s as the
// rider's lateral and along-course coordinates.
#include <cmath>
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

namespace velra::game::water_slide::course {
namespace {

// The frame of the projection: the scratch vector of the point and tangent
// calls, the step matrix the inverse stores and the three outputs of a step.
constexpr uint32_t kProjectionFrame = 0x100;
constexpr uint32_t kScratch = 0x50;
constexpr uint32_t kLateral = 0x60;
constexpr uint32_t kAlong = 0x70;
constexpr uint32_t kStepMatrix = 0x80;
constexpr uint32_t kStepCoordinates = 0xC0;
constexpr uint32_t kStepOffset = 0xD0;
constexpr uint32_t kStepResidual = 0xE0;

struct Step {
  Lanes coordinates;  // base + step
  Lanes offset;       // W - S(coordinates)
  float residual;     // |offset - y N(coordinates)|
};

// The step routine (sub_826A8908) from base b by d towards the world position.
Step step_call(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, Lanes world, Lanes d,
               Lanes b) {
  ctx.r4 = frame.local(kStepCoordinates);
  ctx.r5 = frame.local(kStepOffset);
  ctx.r6 = frame.local(kStepResidual);
  set_vreg(ctx, 1, world);
  set_vreg(ctx, 2, d);
  set_vreg(ctx, 3, b);
  sub_826A8908(ctx, base);
  return {load(base, frame.local(kStepCoordinates)), load(base, frame.local(kStepOffset)),
          guest::load_f32(base, frame.local(kStepResidual))};
}

bool finite(Lanes v) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]) && std::isfinite(f[3]);
}

Lanes project(PPCContext& ctx, uint8_t* base, Lanes guess, Lanes world) {
  guest::Frame frame(ctx, base, kProjectionFrame);
  const uint32_t scratch = frame.local(kScratch);
  const float zero = image_float(base, kCourseZero);
  // The guess at height zero.
  alignas(16) float start[4];
  _mm_store_ps(start, guess);
  start[1] = zero;
  Lanes e = sub(world, at_call(ctx, base, sub_826A9FE8, scratch, start[0], start[2]));
  float best = length(e);
  if (best == zero) return _mm_load_ps(start);

  // Coarse search: every row, and in each row the columns within five of the
  // guess's lateral value (the window the ride step has always used), read
  // as stored; the first of equal distances wins.
  const int32_t rows = last_row(base);
  if (rows >= 0) {
    const uint32_t row_array = guest::load_u32(base, kSlideCourseGridAddress);
    const int64_t centre = guest::to_s32(start[0]);
    const int64_t from = std::max<int64_t>(centre - kSlideSearchHalfWidth, 0);
    const int64_t to = std::min<int64_t>(centre + kSlideSearchHalfWidth, last_column(base));
    for (int32_t r = 0; r <= rows; ++r) {
      const uint32_t points = guest::load_u32(base, row_array + 4 * static_cast<uint32_t>(r));
      for (int64_t k = from; k <= to; ++k) {
        const Lanes q = sub(
            world, engine::lanes::load_vec(base, (points + 16 * static_cast<uint32_t>(k)) & ~15u));
        // A squared length well above the best one's square cannot give a
        // smaller length (the lengths are within a few units in the last
        // place of the square root): only closer points are measured.
        const float q2 = squared_length(q);
        if (q2 > best * best * 1.0001f) continue;
        const float d = length(q);
        if (d < best) {
          best = d;
          start[0] = static_cast<float>(r);
          start[2] = static_cast<float>(k);
          e = q;
        }
      }
    }
  }

  Lanes b = _mm_load_ps(start), c = b;
  best = length(e);
  const float tolerance = image_float(base, kSlideProjectionTolerance);
  // After a step, the error the next step corrects is what the step's
  // residual measures: its offset less the height's part along the normal
  // at its coordinates (the tangents there give that normal), since the
  // step is added to coordinates whose height is already in them.
  bool stepped = false;
  Lanes offset = _mm_setzero_ps();
  for (int n = 0; n < kSlideProjectionSteps && best > tolerance; ++n) {
    const float x = lane(c, 0), s = lane(c, 2);
    const Lanes a = at_call(ctx, base, sub_826A8DE0, frame.local(kLateral), x, s);
    const Lanes t = at_call(ctx, base, sub_826A8EA8, frame.local(kAlong), x, s);
    const Lanes normal = cross(t, a);
    if (stepped) e = sub(offset, mul(normal, splat(lane(c, 1))));
    // The step matrix: the inverse of the rows A, N, T and the image's
    // constant row.
    ctx.r3 = frame.local(kStepMatrix);
    set_vreg(ctx, 1, a);
    set_vreg(ctx, 2, normal);
    set_vreg(ctx, 3, t);
    sub_826A32C8(ctx, base);
    const uint32_t m = frame.local(kStepMatrix);
    // The step d with d.x A + d.y N + d.z T = e.
    Lanes d = mul(load(base, m), splat(lane(e, 0)));
    d = add(d, mul(load(base, m + 16), splat(lane(e, 1))));
    d = add(d, mul(load(base, m + 32), splat(lane(e, 2))));
    // A singular step matrix leaves no usable step: keep the best estimate.
    if (!finite(d)) break;
    Step chosen = step_call(ctx, base, frame, world, d, b);
    if (chosen.residual > best) {
      const float factor = best * (1.0f / chosen.residual);
      const Step shorter = step_call(ctx, base, frame, world, mul(d, splat(factor)), b);
      if (shorter.residual < chosen.residual) chosen = shorter;
    }
    c = chosen.coordinates;
    offset = chosen.offset;
    stepped = true;
    if (chosen.residual < best) {
      b = c;
      best = chosen.residual;
    }
  }
  return b;
}

}  // namespace
}  // namespace velra::game::water_slide::course

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

// ---- Projection: r3 = destination of the course coordinates, v1 = guess (x
// and z used), v2 = world position; r3 kept.
PPC_FUNC_IMPL(__imp__sub_826A89E8) {
  const uint32_t out = guest::r32(ctx.r3);
  store(base, out, project(ctx, base, vreg(ctx, 1), vreg(ctx, 2)));
  ctx.r3 = out;
}

// ---- Step routine: r4 = new coordinates, r5 = offset, r6 = residual (float);
// v1 = world position, v2 = step, v3 = base coordinates. The coordinates are
// stored, then the offset from their surface point, then the residual, the
// offset less the height's part along their normal.
PPC_FUNC_IMPL(__imp__sub_826A8908) {
  const uint32_t coordinates = guest::r32(ctx.r4), offset = guest::r32(ctx.r5);
  const uint32_t residual = guest::r32(ctx.r6);
  const Lanes world = vreg(ctx, 1);
  const Lanes p = add(vreg(ctx, 2), vreg(ctx, 3));
  store(base, coordinates, p);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t scratch = frame.local(0x50);
  const float x = lane(p, 0), s = lane(p, 2);
  const Lanes o = sub(world, at_call(ctx, base, sub_826A9FE8, scratch, x, s));
  store(base, offset, o);
  const Lanes normal = at_call(ctx, base, sub_826A8F70, scratch, x, s);
  guest::store_f32(base, residual, length(sub(o, mul(normal, splat(lane(p, 1))))));
}
