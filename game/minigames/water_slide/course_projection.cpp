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

struct Step {
  Lanes coordinates;     // base + step
  Lanes offset;          // W - S(coordinates)
  Lanes error;           // offset - y N(coordinates)
  float residual;        // |error|
  Lanes lateral, along;  // the tangents at the coordinates
};

// The step routine: the coordinates B + d, the offset of W from their surface
// point and the residual that leaves out their height along the normal.
Step step(PPCContext& ctx, uint8_t* base, const Grid& g, Lanes world, Lanes d, Lanes b) {
  const Lanes p = add(d, b);
  const SurfaceFrame f = surface_frame(ctx, base, g, lane(p, 0), lane(p, 2));
  const Lanes offset = sub(world, f.point);
  const Lanes error = sub(offset, mul(cross(f.along, f.lateral), splat(lane(p, 1))));
  return {p, offset, error, length(error), f.lateral, f.along};
}

bool finite(Lanes v) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]) && std::isfinite(f[3]);
}

// The inverse of the matrix with rows a, n, t and the image's constant row,
// by the slide's inverse routine.
Mat4 inverse(PPCContext& ctx, uint8_t* base, Lanes a, Lanes n, Lanes t) {
  guest::Frame frame(ctx, base, 0x90);
  set_vreg(ctx, 1, a);
  set_vreg(ctx, 2, n);
  set_vreg(ctx, 3, t);
  ctx.r3 = frame.local(0x50);
  sub_826A32C8(ctx, base);
  return engine::lanes::load_mat4(base, frame.local(0x50));
}

Lanes project(PPCContext& ctx, uint8_t* base, Lanes guess, Lanes world) {
  const Grid g = grid(base);
  const float zero = image_float(base, 0x823E9434);
  // The guess at height zero.
  alignas(16) float start[4];
  _mm_store_ps(start, guess);
  start[1] = zero;
  Lanes e = sub(world, surface_point(base, g, start[0], start[2]));
  float best = length(e);
  if (best == zero) return _mm_load_ps(start);

  // Coarse search: every row, and in each row the columns within five of the
  // guess's lateral value (the window the ride step has always used); the
  // first of equal distances wins.
  if (g.last_row >= 0) {
    const int64_t centre = guest::to_s32(start[0]);
    const int64_t from = std::max<int64_t>(centre - kSlideSearchHalfWidth, 0);
    const int64_t to = std::min<int64_t>(centre + kSlideSearchHalfWidth, g.last_column);
    for (int32_t r = 0; r <= g.last_row; ++r) {
      for (int64_t k = from; k <= to; ++k) {
        const Lanes q = sub(world, fetch_raw(base, g, r, static_cast<int32_t>(k)));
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
  // Where every segment-kind routine is a blend entry the tangents are pure,
  // and those the chosen step found at its coordinates serve the next step's
  // matrix; any other routine is called for every tangent.
  const bool pure = g.kind_points[0] != 0 && g.kind_points[1] != 0 && g.kind_points[2] != 0;
  bool known = false;
  Lanes a = _mm_setzero_ps(), t = _mm_setzero_ps();
  for (int n = 0; n < kSlideProjectionSteps && best > tolerance; ++n) {
    if (!known) {
      const float x = lane(c, 0), s = lane(c, 2);
      if (pure) {
        const SurfaceFrame f = surface_frame(ctx, base, g, x, s, false);
        a = f.lateral;
        t = f.along;
      } else {
        a = lateral_tangent(ctx, base, g, x, s);
        t = along_tangent(ctx, base, g, x, s);
      }
    }
    const Mat4 m = inverse(ctx, base, a, cross(t, a), t);
    // The step d with d.x A + d.y N + d.z T = e.
    Lanes d = mul(engine::lanes::lanes_of(m, 0), splat(lane(e, 0)));
    d = add(d, mul(engine::lanes::lanes_of(m, 1), splat(lane(e, 1))));
    d = add(d, mul(engine::lanes::lanes_of(m, 2), splat(lane(e, 2))));
    // A singular step matrix leaves no usable step: keep the best estimate.
    if (!finite(d)) break;
    Step chosen = step(ctx, base, g, world, d, b);
    if (chosen.residual > best) {
      const float factor = best * (1.0f / chosen.residual);
      const Step shorter = step(ctx, base, g, world, mul(d, splat(factor)), b);
      if (shorter.residual < chosen.residual) chosen = shorter;
    }
    // The next step corrects what the residual measures, the offset less the
    // height's part along the normal: the step is added to coordinates whose
    // height is already in them.
    c = chosen.coordinates;
    e = chosen.error;
    a = chosen.lateral;
    t = chosen.along;
    known = pure;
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
// and z used), v2 = world position.
PPC_FUNC_IMPL(__imp__sub_826A89E8) {
  const uint32_t out = guest::r32(ctx.r3);
  store(base, out, project(ctx, base, vreg(ctx, 1), vreg(ctx, 2)));
}

// ---- Step routine: r4 = new coordinates, r5 = offset, r6 = residual (float);
// v1 = world position, v2 = step, v3 = base coordinates.
PPC_FUNC_IMPL(__imp__sub_826A8908) {
  const uint32_t coordinates = guest::r32(ctx.r4), offset = guest::r32(ctx.r5);
  const uint32_t residual = guest::r32(ctx.r6);
  const Step s = step(ctx, base, grid(base), vreg(ctx, 1), vreg(ctx, 2), vreg(ctx, 3));
  store(base, coordinates, s.coordinates);
  store(base, offset, s.offset);
  guest::store_f32(base, residual, s.residual);
}
