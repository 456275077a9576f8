// The flight of a dealt card from the shoe to its place: a circular arc about
// a centre raised above the straight path, so that the card rises and falls.
#include "scene/scene_timeline/lane_vectors.h"
#include "velra_pch.h"

namespace {

namespace lane = velra::game::scene_timeline;
using Vec = lane::LaneVec;

constexpr uint32_t kShoe = 0x8228B2B0;            // S, the start of every flight
constexpr uint32_t kCentreFraction = 0x820BD90C;  // a, of the straight path
constexpr uint32_t kCentreRise = 0x820B8E8C;      // b, added to y
constexpr uint32_t kCentreOffset = 0x823E9434;    // c, added to x, z and w

}  // namespace

// Card position at progress f1 (0 at the shoe, 1 at the end) of the flight to
// the world point v2; v1 = the position. The centre is taken a fraction of
// the way along the path, raised, and moved along z onto the plane through
// that point at right angles to the path; the card keeps the centre's
// distance from the shoe, in the direction of the straight-path point at the
// progress. A path without a z component (or of no length) has no such
// plane: the card then moves along the straight path.
PPC_FUNC_IMPL(__imp__sub_8243F3C0) {
  const Vec s = lane::lanes_of(guest::load_v128(base, kShoe));
  const Vec p = lane::lanes_of(ctx.v[2]);
  const auto t = static_cast<float>(ctx.f1);
  const float a = guest::load_f32(base, kCentreFraction);
  const float b = guest::load_f32(base, kCentreRise);
  const float c = guest::load_f32(base, kCentreOffset);

  const Vec d = lane::lanes_sub(p, s);
  const Vec n = lane::lanes_normalised(d);
  const Vec q = lane::lanes_scaled_plus(a, d, s);
  const Vec straight = lane::lanes_scaled_plus(t, d, s);
  Vec result = straight;
  if (n[2] != 0.0f) {
    Vec centre = {lane::lane_add(q[0], c), lane::lane_add(q[1], b), lane::lane_add(q[2], c),
                  lane::lane_add(q[3], c)};
    centre[2] = lane::plane_z(n, q, centre);
    const float radius = lane::lane_length3(lane::lanes_sub(centre, s));
    result = lane::lanes_scaled_plus(
        radius, lane::lanes_normalised(lane::lanes_sub(straight, centre)), centre);
  }
  lane::set_lanes(ctx.v[1], result);
}
