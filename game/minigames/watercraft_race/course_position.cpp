// A point of the course path: a distance along the course past a listed gate
// and a lateral fraction between the centre line and one edge. On a straight
// piece the lateral offset runs along the gate line; where the next gate
// turns, it runs along the line from the corner where the two gate lines meet
// through the centre-line point, so that a fraction of one lands on the edge.
// Every step rounds to single as the course code does.
#include <algorithm>
#include <cmath>

#include "minigames/watercraft_race/course_geometry.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace course = velra::game::watercraft::course;
using namespace velra::game::watercraft;
using engine::Vec4;

constexpr uint32_t kEpsilon = 0x823EB93C;

// A line a x + c z + d = 0 of the ground plane.
struct Line {
  float a, c, d;
};

// Where lines p and q meet: x from the 2 x 2 system, z from q when its c
// component is usable, else from p; false when the lines are too close to
// parallel or neither c component is usable.
bool meet(const Line& p, const Line& q, float eps, float& x, float& z) {
  const float det = p.a * q.c - p.c * q.a;
  if (!(std::fabs(det) >= eps)) return false;
  x = (p.c * q.d - q.c * p.d) / det;
  if (std::fabs(q.c) > eps) {
    z = -(q.a * x + q.d) / q.c;
  } else if (std::fabs(p.c) > eps) {
    z = -(p.a * x + p.d) / p.c;
  } else {
    return false;
  }
  return true;
}

Line ground_line(const Vec4& plane) { return {plane[0], plane[2], plane[3]}; }

}  // namespace

// r4 = listed gate i, f1 = distance along the course past gate i, f2 =
// lateral fraction (its sign picks the edge, its size the share of the way
// from the centre line to it): v1 = that point of the course path. The gate
// after the last listed one is gate 0, and the last span ends at the unit
// distance. A course with no listed gate, or an i outside the list, gives the
// zero vector.
PPC_FUNC_IMPL(__imp__sub_826393C0) {
  const float zero = course::k(base, course::kZero);
  const CourseTrack& track = course_track(base);
  const int32_t n = std::min<int32_t>(track.gate_count, static_cast<int32_t>(kCourseSlots));
  const auto i = static_cast<int32_t>(guest::r32(ctx.r4));
  if (n <= 0 || i < 0 || i >= n) {
    engine::set_vreg(ctx, 1, {zero, zero, zero, zero});
    return;
  }
  const int32_t j = (i + 1) % n;
  const float span = i < n - 1 ? track.gate_distance[i + 1] - track.gate_distance[i]
                               : course::k(base, course::kOne) - track.gate_distance[i];
  const auto t = static_cast<float>(ctx.f1 / static_cast<double>(span));
  const auto fraction = static_cast<float>(ctx.f2);
  const uint32_t pi = track.gate_addresses[i], pj = track.gate_addresses[j];
  const auto field = [&](uint32_t gate, size_t offset) {
    return engine::load_vec4(base, gate + static_cast<uint32_t>(offset));
  };
  const Vec4 a = field(pi, offsetof(CourseGate, position));
  const Vec4 b = field(pj, offsetof(CourseGate, position));
  Vec4 l;
  for (int e = 0; e < 4; ++e) l[e] = a[e] + t * (b[e] - a[e]);

  const float eps = course::k(base, kEpsilon);
  const Line gi = ground_line(field(pi, offsetof(CourseGate, gate_plane)));
  const Line gj = ground_line(field(pj, offsetof(CourseGate, gate_plane)));
  const auto straight = [&] {
    const float side = fraction * guest::load_f32(base, pi + offsetof(CourseGate, width));
    return Vec4{l[0] + side * gi.c, l[1] + zero, l[2] + -side * gi.a, l[3] + zero};
  };
  // The corner where the two gate lines meet; none (parallel gates): the
  // straight offset.
  float cx, cz;
  if (!meet(gi, gj, eps, cx, cz)) {
    engine::set_vreg(ctx, 1, straight());
    return;
  }
  // The second edge for fractions above zero, else the first, turned to face
  // the other way (the same line).
  Line edge = ground_line(
      field(pi, fraction > zero ? offsetof(CourseGate, side_b) : offsetof(CourseGate, side_a)));
  if (!(fraction > zero)) edge = {-edge.a, -edge.c, -edge.d};
  // The line through L and the corner: normal (-dz, dx) of the step from L
  // to the corner.
  const float dx = cx - l[0], dz = cz - l[2];
  const Line radial{-dz, dx, dz * l[0] - dx * l[2]};
  float qx, qz;
  if (!meet(radial, edge, eps, qx, qz)) {
    engine::set_vreg(ctx, 1, l);
    return;
  }
  const float share = std::fabs(fraction);
  const Vec4 q{qx, zero, qz, zero};
  Vec4 r;
  for (int e = 0; e < 4; ++e) r[e] = l[e] + share * (q[e] - l[e]);
  engine::set_vreg(ctx, 1, r);
}
