// Triangle kernels of the triangle collision pass for the sphere, ellipsoid
// and plane colliders. The contact test asks whether a triangle touches the
// ball of radius K1 about the origin of the collider's local frame (a sphere
// or, through an ellipsoid's stretched frame, the ellipsoid); the responses
// move only the triangle's third vertex C out of the solid, keeping A and B
// where they are, and write C's position through its lock mask.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/collision_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using namespace velra::game::soft_body::collision;
using guest::r32;

namespace {

Vec4 local_position(const uint8_t* base, const Mat4& to_local, uint32_t vertex) {
  return transform_point_z_first(to_local, load_vec(base, vertex));
}

// ---- Contact test ----

// A strict inside test of one edge (p, q) with the squared lengths of its
// ends: an end inside, or the nearest point of the line inside when it lies
// on the segment.
bool edge_touches(const Vec4& p, const Vec4& q, float pp, float qq, float r2) {
  const bool ends = pp < r2 || qq < r2;
  const Vec4 d = sub(q, p);
  const float len = dot3(d, d);
  if (len == 0.0f) return ends;
  const float t = flush(dot3(negate(p), d) * refined_reciprocal(len));
  if (clamp01(t) != t) return ends;
  const Vec4 m = madd(d, t, p);
  return dot3(m, m) < r2;
}

bool triangle_touches(const uint8_t* base, uint32_t frame, uint32_t triangle) {
  const Mat4 to_local = engine::load_mat4(base, frame + kFrameWorldToLocal);
  const auto corner = [&](size_t field) {
    return local_position(base, to_local, guest::load_u32(base, triangle + field));
  };
  const Vec4 a = corner(offsetof(DeformTriangle, pointA));
  const Vec4 b = corner(offsetof(DeformTriangle, pointB));
  const Vec4 c = corner(offsetof(DeformTriangle, pointC));
  const float r = image(base, kOne), k0 = image(base, kZero);
  const Vec4 lo = lane_min(lane_min(a, b), c), hi = lane_max(lane_max(a, b), c);
  for (int l = 0; l < 3; ++l) {
    if (r < lo[l] || r < -hi[l]) return false;
  }
  const float r2 = flush(r * r);
  const float aa = dot3(a, a), bb = dot3(b, b), cc = dot3(c, c);
  if (edge_touches(a, b, aa, bb, r2) || edge_touches(b, c, bb, cc, r2) ||
      edge_touches(c, a, cc, aa, r2)) {
    return true;
  }
  // The face: the centre's projection onto the triangle's plane, within r,
  // strictly inside all three edges.
  const Vec4 normal = cross3(sub(a, b), sub(c, b));
  if (!(dot3(normal, normal) > k0)) return false;
  const Vec4 n = normalized(normal);
  const float h = dot3(n, b);
  if (std::fabs(h) > r) return false;
  const Vec4 f = scale(n, -h);
  const auto inside = [&f](const Vec4& u, const Vec4& v, const Vec4& o) {
    const Vec4 e = sub(v, u);
    const float len = dot3(e, e);
    if (len == 0.0f) return false;
    const Vec4 s = madd(e, flush(dot3(sub(f, u), e) * refined_reciprocal(len)), u);
    return 0.0f < dot3(sub(o, s), sub(f, s));
  };
  return inside(b, c, a) && inside(c, a, b) && inside(a, b, c);
}

// ---- Sphere response ----

struct SphereResponse {
  Vec4 a, b, c;
  float r, k0, k2, k3;

  std::optional<Vec4> tangent_from(const Vec4& e) const;
  std::optional<Vec4> place() const;
  // C pushed along the unit direction of p by K2 times its depth below the
  // plane through p perpendicular to p; nothing when C is not below it.
  std::optional<Vec4> push_along(const Vec4& p) const {
    const Vec4 u = normalized(p);
    const float g = flush(dot3(u, c) - dot3(p, u));
    if (!(g < k0)) return std::nullopt;
    return sub(c, scale(scale(u, g), k2));
  }
};

// C slid onto the line from endpoint e to the point where the tangent from e
// (in the plane of e and C) meets the axis through the centre across e;
// nothing when e is not outside the radius.
std::optional<Vec4> SphereResponse::tangent_from(const Vec4& e) const {
  const Vec4 eu = normalized(e);
  const Vec4 across = normalized(cross3(eu, cross3(c, eu)));
  const float len = length3(e);
  if (!(len > r)) return std::nullopt;
  const float g = flush(guest::fma(len, len, -flush(r * r)));
  const float m = flush(flush(len / flush(std::sqrt(g))) * r);
  const Vec4 t = scale(scale(across, m), k2);
  return nearest_on_line(e, sub(t, e), c, false);
}

std::optional<Vec4> SphereResponse::place() const {
  const Vec4 q = nearest_to_origin(a, b, true);
  if (!(dot3(q, q) > r)) return push_along(q);  // the edge A-B reaches in
  const Vec4 cu = normalized(c);
  const Vec4 back = negate(cu);
  const bool fa = !(dot3(sub(a, cu), back) > k0), fb = !(dot3(sub(b, cu), back) > k0);
  if (fa && fb) {
    if (dot3(c, c) < r) return scale(cu, k2);
    return std::nullopt;
  }
  Vec4 n1 = normalized(cross3(a, b));
  if (dot3(n1, c) < k0) n1 = scale(n1, k3);
  const Vec4 s = nearest_to_origin(a, b, false);
  const float sl = length3(s);
  if (sl < r) return tangent_from(dot3(b, b) > dot3(a, a) ? a : b);
  if (sl == r) return push_along(s);  // the line A-B touches the sphere
  // The tangent plane through the edge A-B on n1's side.
  const float k = flush(r / sl);
  const float g = flush(guest::fma(sl, sl, -r));
  const float ds = flush(k * g), ht = flush(flush(std::sqrt(g)) * k);
  const Vec4 t = add(add(scale(n1, ht), scale(normalized(negate(s)), ds)), s);
  const Vec4 n2 = normalized(cross3(sub(a, t), sub(b, t)));
  const float m = flush(dot3(n2, c) - dot3(t, n2));
  const Vec4 cp = sub(c, scale(n2, m));
  const Vec4 pa = nearest_on_line(b, sub(t, b), a, false);
  const Vec4 pb = nearest_on_line(a, sub(t, a), b, false);
  const bool sa = dot3(sub(cp, pa), sub(a, pa)) > k0;
  const bool sb = dot3(sub(cp, pb), sub(b, pb)) > k0;
  if (!sa && !sb) return cp;
  if (!sa) return tangent_from(a);
  if (!sb) return tangent_from(b);
  const Vec4 u = nearest_to_origin(a, c, true), v = nearest_to_origin(b, c, true);
  const bool qa = dot3(u, u) < r && !fa, qb = dot3(v, v) < r && !fb;
  if (qa && qb) return cp;
  if (qa) return tangent_from(a);
  if (qb) return tangent_from(b);
  return scale(cu, k2);
}

void respond_sphere(PPCContext& ctx, uint8_t* base, uint32_t frame) {
  const Mat4 to_local = engine::load_mat4(base, frame + kFrameWorldToLocal);
  const uint32_t vc = r32(ctx.r4);
  const SphereResponse k{local_position(base, to_local, r32(ctx.r5)),
                         local_position(base, to_local, r32(ctx.r6)),
                         local_position(base, to_local, vc),
                         image(base, kOne),
                         image(base, kZero),
                         image(base, kPushOut),
                         image(base, kFlipSide)};
  const std::optional<Vec4> placed = k.place();
  if (!placed) return;
  store_locked(base, vc, transform_point_z_first(engine::load_mat4(base, frame), *placed));
}

}  // namespace

// Contact test of a sphere collider (kind 2, frame word +64) against a
// triangle: r3 = the collider, r4 = the DeformTriangle; r3 = 1 when the
// triangle's box, an edge or the face reaches strictly into the ball.
PPC_FUNC_IMPL(__imp__sub_824A17A8) {
  ctx.r3 = triangle_touches(base, frame_of(base, ctx, kSphereFrame), r32(ctx.r4)) ? 1 : 0;
}

// Contact test of an ellipsoid collider (kind 4, frame word +80): as the
// sphere's, on the ball of the ellipsoid's frame.
PPC_FUNC_IMPL(__imp__sub_824A1D60) {
  ctx.r3 = triangle_touches(base, frame_of(base, ctx, kEllipsoidFrame), r32(ctx.r4)) ? 1 : 0;
}

// Response of a sphere collider (kind 2) to a touching triangle: r3 = the
// collider, r4 = the DeformPoint of C, r5 and r6 = those of A and B. C is
// pushed out, placed on the surface or onto a tangent plane or line through
// A or B; where no placement applies it stays.
PPC_FUNC_IMPL(__imp__sub_824A2608) { respond_sphere(ctx, base, frame_of(base, ctx, kSphereFrame)); }

// Response of an ellipsoid collider (kind 4): as the sphere's, in the
// ellipsoid's frame.
PPC_FUNC_IMPL(__imp__sub_824A3478) {
  respond_sphere(ctx, base, frame_of(base, ctx, kEllipsoidFrame));
}

// Response of the plane collider (kind 3, frame word +80): r3 = the
// collider, r4 = the DeformPoint of C (r5 and r6 are not read). A C below the
// floor height of the plane's frame is lifted onto it along the frame's y
// axis and written through its lock mask.
PPC_FUNC_IMPL(__imp__sub_824A42E8) {
  const uint32_t frame = frame_of(base, ctx, kPlaneFrame), vc = r32(ctx.r4);
  const float floor = image(base, kZero);
  Vec4 p = local_position(base, engine::load_mat4(base, frame + kFrameWorldToLocal), vc);
  if (!(p[1] < floor)) return;
  p[1] = floor;
  store_locked(base, vc, transform_point_z_first(engine::load_mat4(base, frame), p));
}
