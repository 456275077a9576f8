// A point on a circular arc about a centre: the start direction turned
// towards the end direction by a fraction of the angle between them, at a
// given distance from the centre. The close-view card row gathers its cards
// onto the first card's place and deals them out again along it. A leaf
// apart from the arc cosine and the axis rotation; it writes only v1.
#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

using velra::game::engine::Vec4;

constexpr uint32_t kSamePointTolerance = 0x821CB0B8;  // e
constexpr uint32_t kPlaneValue = 0x823E9434;          // K0, the z both points are put on
constexpr uint32_t kRotationLocal = 0x50;             // 64-byte matrix in the frame

// x, y, z divided by their length; a zero vector stays zero. w is not kept.
Vec4 unit3(const Vec4& v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v[0] / length, v[1] / length, v[2] / length, 0.0f};
}

}  // namespace

// v1 = start P, v2 = end Q, v3 = centre C, f1 = distance d, f2 = fraction s
// (0 the start direction, 1 the end direction). Start and end within e of
// each other in x, y and z give the start with its z on the plane value.
// Otherwise both are put on the plane, a and b are their unit directions from
// the centre, a is turned by s times the angle between them about a x b, and
// the result is C + d x (the turned a, taken as a point), on all four lanes.
// Directions that rounding puts a hair past parallel keep their angle at 0
// or pi rather than making the point not a number. Returns v1.
PPC_FUNC_IMPL(__imp__sub_8246F1F0) {
  using velra::game::engine::vreg;
  Vec4 p = vreg(ctx, 1), q = vreg(ctx, 2);
  const Vec4 c = vreg(ctx, 3);
  const float d = static_cast<float>(ctx.f1), s = static_cast<float>(ctx.f2);
  const float tolerance = guest::load_f32(base, kSamePointTolerance);
  const float plane = guest::load_f32(base, kPlaneValue);
  if (std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
      std::fabs(p[2] - q[2]) <= tolerance) {
    p[2] = plane;
    velra::game::engine::set_vreg(ctx, 1, p);
    return;
  }
  p[2] = plane;
  q[2] = plane;
  const Vec4 a = unit3({p[0] - c[0], p[1] - c[1], p[2] - c[2], 0.0f});
  const Vec4 b = unit3({q[0] - c[0], q[1] - c[1], q[2] - c[2], 0.0f});
  const float cosine = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0f, 1.0f);
  ctx.f1 = cosine;
  sub_829EE1F8(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  const Vec4 axis = unit3(
      {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f});

  Vec4 r;
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t m = frame.local(kRotationLocal);
    ctx.r3 = m;
    velra::game::engine::set_vreg(ctx, 1, axis);
    ctx.f1 = s * angle;
    sub_82460D20(ctx, base);
    for (int l = 0; l < 4; ++l) {
      const auto e = [&](uint32_t row) { return guest::load_f32(base, m + 16 * row + 4 * l); };
      r[l] = a[0] * e(0) + a[1] * e(1) + a[2] * e(2) + e(3);
    }
  }
  velra::game::engine::set_vreg(
      ctx, 1, {c[0] + d * r[0], c[1] + d * r[1], c[2] + d * r[2], c[3] + d * r[3]});
}
