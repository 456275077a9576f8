// Probes of the moving-point collider pass against a collider's local space:
// whether a segment comes near the unit ball of a sphere or ellipsoid group
// collider, and the direction from a point stopped by a capsule towards the
// capsule's core. Each is one kernel read at the frame field of its kinds.
#include <cmath>

#include "scene/soft_body/attach_kinds.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/colliders.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

uint32_t frame_of(const uint8_t* base, uint32_t collider, uint32_t kind) {
  return guest::load_u32(base, collider + attach_kind(kind)->shapeOffset);
}

// r3 = collider, v1 = P, v2 = Q (world): all ones in r3 when the segment
// comes within c1 of the local origin (strictly), else 0. The nearest point
// of the line decides when it lies on the segment, the end points otherwise
// and for a segment of zero length.
void touch_ball(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  const Mat4 to_local =
      engine::load_mat4(base, frame_of(base, r32(ctx.r3), kind) + kFrameWorldToLocal);
  const Vec4 a = transform_point_z_first(to_local, engine::vreg(ctx, 1));
  const Vec4 b = transform_point_z_first(to_local, engine::vreg(ctx, 2));
  const float c1 = guest::load_f32(base, kOne);
  const float r = flush(c1 * c1);
  const bool in_end = dot3(a, a) < r || dot3(b, b) < r;
  const Vec4 d = sub(b, a);
  const float dd = dot3(d, d);
  const float t = flush(-dot3(a, d) * refined_reciprocal(dd));
  const Vec4 c = madd(d, t, a);
  const bool in_line = dot3(c, c) < r;
  const float tc = std::min(1.0f, std::max(0.0f, t));
  const bool touch = (dd != 0.0f && tc == t) ? in_line : in_end;
  ctx.r3 = touch ? 0xFFFFFFFFu : 0u;
}

// r3 = the 16-byte result, r4 = collider, v1 = a point (world): the unit
// world direction from the point towards the capsule's core, the segment
// from (c0, c2, c0) to (c0, c1, c0) of local y; the zero vector on the core.
void core_direction(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  const uint32_t frame = frame_of(base, r32(ctx.r4), kind);
  const Vec4 a = transform_point_z_first(engine::load_mat4(base, frame + kFrameWorldToLocal),
                                         engine::vreg(ctx, 1));
  const float c0 = guest::load_f32(base, kZero), c1 = guest::load_f32(base, kOne);
  Vec4 v;
  if (std::fabs(a[1]) > c1) {
    const float end = a[1] > c1 ? c1 : guest::load_f32(base, kCoreBottom);
    v = sub({c0, end, c0, c0}, a);
  } else {
    v = {-a[0], c0, -a[2], -a[3]};
  }
  const Vec4 n =
      transform_direction_z_first(engine::load_mat4(base, frame + kFrameLocalToWorld), v);
  store_vec(base, r32(ctx.r3) & ~15u, normalized(n));
}

}  // namespace

// Segment-touch tests of sphere (kind 2) and ellipsoid (kind 4) group
// colliders: r3 = collider, v1 = start, v2 = end (world); r3 = 0xFFFFFFFF
// when the segment touches the collider's ball, 0 when not.
PPC_FUNC_IMPL(__imp__sub_824A2318) { touch_ball(ctx, base, 2); }
PPC_FUNC_IMPL(__imp__sub_824A2490) { touch_ball(ctx, base, 4); }

// Core directions of capsule colliders, kind 1 and kinds 8 and 9: r3 = the
// result vector, r4 = collider, v1 = the stop point (world).
PPC_FUNC_IMPL(__imp__sub_824A4B18) { core_direction(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_824A4D60) { core_direction(ctx, base, 8); }
