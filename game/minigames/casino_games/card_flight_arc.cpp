// The flight of a dealt card from the shoe to its place: a circular arc about
// a centre raised above the straight path, so that the card rises and falls.
#include <array>

#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

namespace lane = velra::game::scene_timeline;
using Vec = std::array<float, 4>;

constexpr uint32_t kShoe = 0x8228B2B0;            // S, the start of every flight
constexpr uint32_t kCentreFraction = 0x820BD90C;  // a, of the straight path
constexpr uint32_t kCentreRise = 0x820B8E8C;      // b, added to y
constexpr uint32_t kCentreOffset = 0x823E9434;    // c, added to x, z and w

Vec elements(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}

Vec sub(const Vec& a, const Vec& b) {
  return {lane::lane_sub(a[0], b[0]), lane::lane_sub(a[1], b[1]), lane::lane_sub(a[2], b[2]),
          lane::lane_sub(a[3], b[3])};
}

// a + k b in every lane, rounded once.
Vec add_scaled(const Vec& a, float k, const Vec& b) {
  return {lane::lane_fma(k, b[0], a[0]), lane::lane_fma(k, b[1], a[1]),
          lane::lane_fma(k, b[2], a[2]), lane::lane_fma(k, b[3], a[3])};
}

// v scaled to unit length over x, y and z; a zero vector stays zero.
Vec normalised(const Vec& v) {
  const float s = lane::lane_dot3(v, v);
  if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float r = lane::lane_refined_rsqrt(s);
  return {lane::lane_mul(v[0], r), lane::lane_mul(v[1], r), lane::lane_mul(v[2], r),
          lane::lane_mul(v[3], r)};
}

}  // namespace

// Card position at progress f1 (0 at the shoe, 1 at the end) of the flight to
// the world point v2; v1 = the position. The centre is taken a fraction of
// the way along the path, raised, and moved along z onto the plane through
// that point at right angles to the path; the card keeps the centre's
// distance from the shoe, in the direction of the straight-path point at the
// progress. A path without a z component (or of no length) has no such
// plane: the card then moves along the straight path.
PPC_FUNC_IMPL(__imp__sub_8243F3C0) {
  const Vec s = elements(guest::load_v128(base, kShoe));
  const Vec p = elements(ctx.v[2]);
  const auto t = static_cast<float>(ctx.f1);
  const float a = guest::load_f32(base, kCentreFraction);
  const float b = guest::load_f32(base, kCentreRise);
  const float c = guest::load_f32(base, kCentreOffset);

  const Vec d = sub(p, s);
  const Vec n = normalised(d);
  const Vec q = add_scaled(s, a, d);
  const Vec straight = add_scaled(s, t, d);
  Vec result = straight;
  if (n[2] != 0.0f) {
    Vec centre = {lane::lane_add(q[0], c), lane::lane_add(q[1], b), lane::lane_add(q[2], c),
                  lane::lane_add(q[3], c)};
    const float k = lane::lane_dot3(n, q);
    const float kz = static_cast<float>(guest::fma(-n[1], centre[1], k));
    const float kx = static_cast<float>(guest::fma(-n[0], centre[0], kz));
    centre[2] = kx / n[2];
    const float radius = lane::lane_length3(sub(centre, s));
    result = add_scaled(centre, radius, normalised(sub(straight, centre)));
  }
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, result[i]);
}
