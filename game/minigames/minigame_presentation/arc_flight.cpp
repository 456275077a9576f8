// The flight of an item from the card table's launch point to a target: a
// point on a sphere through the launch point whose centre lies off the
// chord, so the path bulges away from the straight line, at an eased
// progress. A leaf: it reads the image's constants and writes only v1.
#include "scene/scene_timeline/lane_vectors.h"
#include "velra_pch.h"

namespace {

namespace lane = velra::game::scene_timeline;
using Vec = lane::LaneVec;

constexpr uint32_t kLaunchPoint = 0x82289340;    // P0, four floats
constexpr uint32_t kChordFraction = 0x820BD90C;  // c: the arc's reference point on the chord
constexpr uint32_t kCentreDropY = 0x82289314;    // g: the centre lies this far below in y
constexpr uint32_t kCentreDrop = 0x823E9434;     // d: and this far in x, z and w
constexpr uint32_t kEaseConstant = 0x82063DE0;   // e0
constexpr uint32_t kEaseSquare = 0x821CB16C;     // e2, factor of t^2
constexpr uint32_t kEaseCube = 0x821CE4A4;       // e3, factor of t^3

}  // namespace

// Point of the arc at progress f1 towards the target v2; v1 = the point.
// The centre is the chord's reference point lowered by (d, g, d, d) and moved
// along z into the plane through the reference point at right angles to the
// chord; the point keeps the centre's distance from the launch point, in the
// direction of the eased blend of launch point and target. The progress is
// not clamped. A chord without a z component has no such move: the centre
// then keeps its z rather than dividing by zero.
PPC_FUNC_IMPL(__imp__sub_8246F010) {
  const Vec p0 = lane::lanes_of(guest::load_v128(base, kLaunchPoint));
  const Vec target = lane::lanes_of(ctx.v[2]);
  const auto t = static_cast<float>(ctx.f1);
  const float d = guest::load_f32(base, kCentreDrop);

  const Vec chord = lane::lanes_sub(target, p0);
  const Vec dir = lane::lanes_normalised(chord);
  const Vec reference = lane::lanes_scaled_plus(guest::load_f32(base, kChordFraction), chord, p0);
  Vec centre = lane::lanes_sub(reference, {d, guest::load_f32(base, kCentreDropY), d, d});
  if (dir[2] != 0.0f) centre[2] = lane::plane_z(dir, reference, centre);

  const float e2 = guest::load_f32(base, kEaseSquare), e3 = guest::load_f32(base, kEaseCube);
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float a = e2 * t2 - e3 * t3;
  const float b = e3 * t3 - e2 * t2 + guest::load_f32(base, kEaseConstant);
  const Vec blend = lane::lanes_scaled_plus(a, target, lane::lanes_scaled(b, p0));

  const float radius = lane::lane_length3(lane::lanes_sub(centre, p0));
  const Vec point = lane::lanes_scaled_plus(
      radius, lane::lanes_normalised(lane::lanes_sub(blend, centre)), centre);
  lane::set_lanes(ctx.v[1], point);
}
