// Signed lateral offset of a position from a racer's route: the distance in
// the ground plane from the window spline point at parameter u, positive when
// the position lies to one side of the spline's direction there and negative
// on the other. The steering step keeps it as the racer's lateral offset.
#include "minigames/watercraft_physics/route_geometry.h"
#include "velra_pch.h"

using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kAheadEdge = 0x821CE308;  // second point on the later segment above this
constexpr uint32_t kAheadStep = 0x821CB0B8;  // parameter step of the second point

}  // namespace

// r3 = window record, f1 = window parameter u, v1 = position; f1 = offset.
PPC_FUNC_IMPL(__imp__sub_8262F288) {
  const uint32_t window = guest::r32(ctx.r3);
  const float u = static_cast<float>(ctx.f1);
  const Vec4 p = engine::vreg(ctx, 1);
  const float one = k(base, kOne);
  const float zero = k(base, kZero);

  const Vec4 first =
      u > one ? spline_point(base, window, u - one, 1) : spline_point(base, window, u, 0);
  const float edge = k(base, kAheadEdge);
  const Vec4 second = u > edge ? spline_point(base, window, u - edge, 1)
                               : spline_point(base, window, u + k(base, kAheadStep), 0);
  const float path_heading = heading_of(ctx, base, sub(second, first));
  const Vec4 q = mul(sub(p, first), {one, zero, one, zero});
  const float position_heading = heading_of(ctx, base, q);
  const float g = wrap_angle(base, position_heading - path_heading);
  const float sign = g < zero ? k(base, kMinusOne) : one;
  ctx.f1 = length3(q) * sign;
}
