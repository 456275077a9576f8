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

template <int X, int Y, int Z, int W>
Lanes pick(Lanes v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X));
}

// The 3x3 minors of the row whose elements multiply them, from the other
// three rows c, a, b, as the engine's inverse forms them: lane k pairs the
// columns P = (2, 2, 1, 1), Q = (3, 3, 3, 2) and R = (1, 0, 0, 0), and
//   T = aP bQ - aQ bP,  U = aP bR - aR bP,  V = aQ bR - aR bQ,
//   minor = T cR - (U cQ - V cP).
Lanes row_minors(Lanes c, Lanes a, Lanes b) {
  const Lanes aP = pick<2, 2, 1, 1>(a), aQ = pick<3, 3, 3, 2>(a), aR = pick<1, 0, 0, 0>(a);
  const Lanes bP = pick<2, 2, 1, 1>(b), bQ = pick<3, 3, 3, 2>(b), bR = pick<1, 0, 0, 0>(b);
  const Lanes T = sub(mul(aP, bQ), mul(aQ, bP));
  const Lanes U = sub(mul(aP, bR), mul(aR, bP));
  const Lanes V = sub(mul(aQ, bR), mul(aR, bQ));
  return sub(mul(T, pick<1, 0, 0, 0>(c)),
             sub(mul(U, pick<3, 3, 3, 2>(c)), mul(V, pick<2, 2, 1, 1>(c))));
}

// The first three rows of the inverse of the matrix with rows a, n, t and
// the image's constant row, bit for bit as the slide's inverse routine stores
// them: the engine's adjugate inverse, inputs flushed, the adjugate's rows
// scaled by the reciprocal of its determinant refined twice (the plain
// reciprocal where the first refinement is not a number). Formed here
// because the step is their only use (the fourth row and the determinant the
// routine computes first, which the inverse overwrites, do not enter it).
struct StepMatrix {
  Lanes rows[3];
};
StepMatrix inverse(Lanes a, Lanes n, Lanes t, Lanes last) {
  Lanes t0 = engine::lanes::flush(a), t1 = engine::lanes::flush(n);
  Lanes t2 = engine::lanes::flush(t), t3 = engine::lanes::flush(last);
  _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
  const Lanes even = _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f),
              odd = _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f);
  const Lanes adjugate[3] = {_mm_xor_ps(row_minors(t1, t3, t2), even),
                             _mm_xor_ps(row_minors(t0, t3, t2), odd),
                             _mm_xor_ps(row_minors(t0, t3, t1), even)};
  alignas(16) float p[4];
  _mm_store_ps(p, mul(t0, adjugate[0]));
  const auto f = [](float v) { return guest::flush_denormal(v); };
  const float det = f(f(p[3] + p[2]) + f(p[1] + p[0]));
  const auto refine = [&](float x) { return f(x - f(f(f(det * x) - 1.0f) * x)); };
  const float r = f(1.0f / det);
  const float e1 = refine(r);
  const Lanes reciprocal = splat(std::isnan(e1) ? r : refine(e1));
  return {
      {mul(adjugate[0], reciprocal), mul(adjugate[1], reciprocal), mul(adjugate[2], reciprocal)}};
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
  const Lanes last_row = load(base, kSlideMatrixLastRow);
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
    const StepMatrix m = inverse(a, cross(t, a), t, last_row);
    // The step d with d.x A + d.y N + d.z T = e.
    Lanes d = mul(m.rows[0], splat(lane(e, 0)));
    d = add(d, mul(m.rows[1], splat(lane(e, 1))));
    d = add(d, mul(m.rows[2], splat(lane(e, 2))));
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
