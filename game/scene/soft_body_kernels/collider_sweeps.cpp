// Sweep kernels of the moving-point collider pass: a simulated vertex moves
// from a start point to an end point, and a kernel tells whether the motion
// enters the collider's solid and, if so, where the vertex must stop. The
// solids live in the collider's local space (its frame block: +0 local to
// world, +64 world to local): the unit ball for spheres and ellipsoids, the
// half space at or below y = 0 for the plane, and the flat-capped cylinder of
// unit radius about the y axis for the capsule kinds.
//
// Every kernel first stores the end point at r4, so that a miss leaves the
// motion unchanged; on a stop it stores the stop point there and returns
// r3 = 1. A stop point lies a little before the entry (by the back-off
// constant of the segment parameter), except where a capsule is entered
// through a cap.
#include <cmath>
#include <cstdint>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/collision_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using namespace velra::game::soft_body::collision;
using guest::r32;

namespace {

struct Sweep {
  const uint8_t* base;
  uint32_t frame;
  Mat4 to_local;
  float c0, c1, c2, c3;

  Sweep(const uint8_t* b, uint32_t f)
      : base(b),
        frame(f),
        to_local(engine::load_mat4(b, f + kFrameWorldToLocal)),
        c0(image(b, kZero)),
        c1(image(b, kOne)),
        c2(image(b, kLow)),
        c3(image(b, kBackOff)) {}

  // The entry parameter t is a stop when c0 <= t < c1 (a NaN is none).
  bool in_range(float t) const { return !(c0 > t) && t < c1; }
  // World image of a local point (the local-to-world matrix is read only
  // for a stop).
  Vec4 to_world(const Vec4& x) const {
    return transform_point_z_first(engine::load_mat4(base, frame), x);
  }
  // World image of A + (t - c3)(B - A).
  Vec4 stop_point(const Vec4& a, const Vec4& d, float t) const {
    return to_world(madd(d, flush(t - c3), a));
  }
  // The smaller root of a t^2 + 2 b t + c = 0; false when the discriminant is
  // below c0.
  bool entry(float a, float b, float c, float& t) const {
    const float disc = flush(guest::fma(b, b, -flush(a * c)));
    if (disc < c0) return false;
    t = flush(flush(flush(-std::sqrt(disc)) - b) / a);
    return true;
  }

  bool ball(const Vec4& p, const Vec4& q, Vec4& out) const;
  bool plane(const Vec4& p, const Vec4& q, Vec4& out) const;
  bool capsule(const Vec4& p, const Vec4& q, Vec4& out) const;
};

// The unit ball about the origin; a motion that starts inside or on the
// surface is never stopped.
bool Sweep::ball(const Vec4& p, const Vec4& q, Vec4& out) const {
  const Vec4 a = transform_point_z_first(to_local, p), b = transform_point_z_first(to_local, q);
  for (int c = 0; c < 3; ++c) {
    if (!(a[c] < c1) && !(b[c] < c1)) return false;
    if (!(a[c] > c2) && !(b[c] > c2)) return false;
  }
  if (same_xyz(a, b)) return false;
  const float a0 = dot3(a, a);
  if (!(a0 > c1)) return false;
  const Vec4 d = sub(b, a);
  float t;
  if (!entry(dot3(d, d), dot3(d, a), flush(a0 - c1), t) || !in_range(t)) return false;
  out = stop_point(a, d, t);
  return true;
}

// The half space at or below y = c0, unbounded in x and z: only a downward
// crossing from above stops the point.
bool Sweep::plane(const Vec4& p, const Vec4& q, Vec4& out) const {
  const Vec4 a = transform_point_z_first(to_local, p), b = transform_point_z_first(to_local, q);
  const Vec4 d = sub(b, a);
  if (same_xyz(a, b)) return false;
  if (!(a[1] > c0) || !(d[1] < c0) || b[1] > c0) return false;
  const float t = -flush(a[1] / d[1]);
  if (!in_range(t)) return false;
  out = stop_point(a, d, t);
  return true;
}

// The cylinder of squared radius c1 about the local y axis, closed by the
// caps y = c1 and y = c2. The segment is first clipped to the slab between
// the caps; a clipped start within the radius is where the motion enters
// through a cap, and is the stop point itself.
bool Sweep::capsule(const Vec4& p, const Vec4& q, Vec4& out) const {
  Vec4 a = transform_point_z_first(to_local, p), b = transform_point_z_first(to_local, q);
  const Vec4 lo = lane_min(a, b), hi = lane_max(a, b);
  if (lo[0] > c1 || lo[1] > c1 || -hi[0] > c1 || -hi[1] > c1) return false;
  const auto xz = [this](const Vec4& v) { return Vec4{v[0], c0, v[2], v[3]}; };
  if (std::fabs(a[1]) < c1 && dot3(xz(a), xz(a)) < c1) return false;
  const auto cut = [](const Vec4& from, const Vec4& to, float height) {
    const float s = flush(flush(height - from[1]) / flush(to[1] - from[1]));
    return madd(sub(to, from), s, from);
  };
  if (flush(flush(a[1] - c1) * flush(b[1] - c1)) < c0) {
    const Vec4 x = cut(a, b, c1);
    (a[1] < c1 ? b : a) = x;
  }
  if (flush(flush(c1 + b[1]) * flush(c1 + a[1])) < c0) {
    const Vec4 x = cut(a, b, c2);
    (a[1] > c2 ? b : a) = x;
  }
  const Vec4 d = sub(b, a);
  const float r = dot3(xz(a), xz(a));
  if (!(r > c1)) {
    out = to_world(a);
    return true;
  }
  float t;
  if (!entry(dot3(xz(d), xz(d)), dot3(xz(a), xz(d)), flush(r - c1), t) || !in_range(t)) {
    return false;
  }
  out = stop_point(a, d, t);
  return true;
}

using SweepForm = bool (Sweep::*)(const Vec4&, const Vec4&, Vec4&) const;

// The common register form: r3 = the frame block, r4 = the output vector,
// v1 = start, v2 = end; r3 = 1 when the point is stopped.
void run_sweep(PPCContext& ctx, uint8_t* base, uint32_t frame, SweepForm form) {
  const uint32_t out = r32(ctx.r4);
  const Vec4 p = engine::vreg(ctx, 1), q = engine::vreg(ctx, 2);
  store_vec(base, out, q);
  Vec4 stop;
  const bool stopped = (Sweep(base, frame).*form)(p, q, stop);
  if (stopped) store_vec(base, out, stop);
  ctx.r3 = stopped ? 1 : 0;
}

}  // namespace

// Sweep of a capsule collider (kinds 1, 8, 9) as its flat-capped cylinder:
// r3 = the collider's frame block, r4 = the output vector, v1 = start, v2 =
// end; r3 = 1 with the stop point at r4, else 0 with the end point there.
PPC_FUNC_IMPL(__imp__sub_8249EE88) { run_sweep(ctx, base, r32(ctx.r3), &Sweep::capsule); }

// Sweep of a sphere collider (kind 2) as the unit ball of its frame (word
// +64): r3 = the collider, r4 = the output vector, v1 = start, v2 = end;
// r3 = 1 with the stop point at r4.
PPC_FUNC_IMPL(__imp__sub_824A43E8) {
  run_sweep(ctx, base, frame_of(base, ctx, kSphereFrame), &Sweep::ball);
}

// Sweep of the plane collider (kind 3, frame word +80): only a point that
// crosses the plane downwards from above is stopped. Registers as the ball.
PPC_FUNC_IMPL(__imp__sub_824A4690) {
  run_sweep(ctx, base, frame_of(base, ctx, kPlaneFrame), &Sweep::plane);
}

// Sweep of an ellipsoid collider (kind 4, frame word +80): the unit ball of
// its frame, which the frame stretches along the semi-axes. Registers as the
// sphere's.
PPC_FUNC_IMPL(__imp__sub_824A4870) {
  run_sweep(ctx, base, frame_of(base, ctx, kEllipsoidFrame), &Sweep::ball);
}
