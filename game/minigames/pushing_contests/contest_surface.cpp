// The surface normal of the pushing contest's floating platform, asked for by
// the character motion layer while it poses a contestant on the tilting
// floor: three points around the platform centre are lifted onto the floor
// and the normal of their plane is returned as a unit vector.
#include <cmath>

#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;

// Diagonal offset (in x and z) of the third sample point.
constexpr uint32_t kDiagonalOffset = 0x8228B9B0;

struct Point {
  float x, y, z;
};

// The floor height of p relative to the centre height (the platform's
// height query), added to p.y.
void lift(PPCContext& ctx, uint8_t* base, uint32_t record, Point& p, float w) {
  ctx.r3 = record;
  guest::v128_set_element(ctx.v[1], 0, p.x);
  guest::v128_set_element(ctx.v[1], 1, p.y);
  guest::v128_set_element(ctx.v[1], 2, p.z);
  guest::v128_set_element(ctx.v[1], 3, w);
  sub_8269C220(ctx, base);
  p.y = guest::flush_denormal(p.y + static_cast<float>(ctx.f1));
}

}  // namespace

// Platform normal: r3 = the 16-byte result, r4 = the contest record. The
// sample points lie one unit along z, one unit along x and on the diagonal at
// Q from the centre; the normal is (P2 - P1) x (P3 - P1) scaled to unit
// length (a reciprocal square root refined by one Newton step), the zero
// vector when the three points are in a line.
PPC_FUNC_IMPL(__imp__sub_8269F0A8) {
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t record = guest::r32(ctx.r4);
  const auto& centre = guest::at<PushContestVec4>(base, record + 64);
  const float zero = guest::load_f32(base, kConstZero);
  const float one = guest::load_f32(base, kConstOne);
  const float q = guest::load_f32(base, kDiagonalOffset);
  const float cx = centre.x, cy = centre.y, cz = centre.z, cw = centre.w;
  auto add = [](float a, float b) { return guest::flush_denormal(a + b); };
  const float w = add(cw, zero);
  Point p1{add(cx, zero), add(cy, zero), add(cz, one)};
  Point p2{add(cx, one), add(cy, zero), add(cz, zero)};
  Point p3{add(cx, q), add(cy, zero), add(cz, q)};
  lift(ctx, base, record, p1, w);
  lift(ctx, base, record, p2, w);
  lift(ctx, base, record, p3, w);

  const Point a{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const Point b{p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
  const Point n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float s = n.x * n.x + n.y * n.y + n.z * n.z;
  float scale = 0.0f;
  if (s != 0.0f) {
    const float r = 1.0f / std::sqrt(s);
    scale = r - r * (0.5f * s * (r * r) - 0.5f);
  }
  auto& out = guest::at<PushContestVec4>(base, result);
  out.x = n.x * scale;
  out.y = n.y * scale;
  out.z = n.z * scale;
  out.w = 0.0f;
}
