// The route curve of a racer and its course progress: the window spline
// sampled at eight points per segment, the curve parameter of the sample pair
// nearest to a position, and the distance along the route up to the racer's
// place on its current node.
#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kParameterStep = 0x820021F0;  // curve parameter between two samples
constexpr int kSamplesPerSegment = 8;
constexpr int kSamples = 16;
constexpr int16_t kNone = -1;

bool valid_node(int32_t n) { return n >= 0 && n < static_cast<int32_t>(kRouteNodeLimit); }

}  // namespace

// r3 = address of control point P1 (P0 before it, P2 and P3 after it),
// r4 = address of the eight 16-byte samples; t runs from the zero value in
// steps of the parameter step, kept in single precision.
PPC_FUNC_IMPL(__imp__sub_8262D230) {
  const uint32_t points = guest::r32(ctx.r3) - 16;
  const uint32_t out = guest::r32(ctx.r4);
  const float dt = k(base, kParameterStep);
  float t = k(base, kZero);
  for (int i = 0; i < kSamplesPerSegment; ++i) {
    engine::store_vec4(base, out + 16 * i, spline_point(base, points, t, 0));
    t = t + dt;
  }
}

// r3 = the racer's `RouteCurve`, v1 = position; f1 = the curve parameter
// (sample index + fraction toward its nearer neighbour) * step. The
// distances are horizontal: the position's y is masked by the zero value.
PPC_FUNC_IMPL(__imp__sub_8262D320) {
  const uint32_t curve = guest::r32(ctx.r3);
  const Vec4 p = engine::vreg(ctx, 1);
  const float one = k(base, kOne);
  const Vec4 mask = {one, k(base, kZero), one, one};
  const Vec4 masked = mul(p, mask);
  int index[kSamples];
  float dist[kSamples];
  for (int i = 0; i < kSamples; ++i) {
    index[i] = i;
    dist[i] = length3(sub(masked, engine::load_vec4(base, curve + 80 + 16 * i)));
  }
  // Exchange sort by distance; equal distances keep their order.
  for (int a = 0; a + 1 < kSamples; ++a) {
    for (int b = a + 1; b < kSamples; ++b) {
      if (dist[a] > dist[b]) {
        std::swap(dist[a], dist[b]);
        std::swap(index[a], index[b]);
      }
    }
  }
  // Every index appears once, so the nearest sample always has a neighbour
  // further down the order.
  const int m = index[0];
  const float dm = dist[0];
  int n = m;
  float dn = dm;
  for (int a = 1; a < kSamples; ++a) {
    if (index[a] == m - 1 || index[a] == m + 1) {
      n = index[a];
      dn = dist[a];
      break;
    }
  }
  const int s = m < n ? m : n;
  const float ds = m < n ? dm : dn;
  const float dl = m < n ? dn : dm;
  const float dt = k(base, kParameterStep);
  // Two samples both on the position (a curve folded onto one point) would
  // make the fraction 0 / 0; the lower sample is taken then.
  const float total = ds + dl;
  const float fraction = total == 0.0f ? 0.0f : ds / total;
  ctx.f1 = guest::fma(fraction, dt, static_cast<float>(s) * dt);
}

// r3 = racer k, f1 = the fraction of the current node's length already
// covered; writes `RouteControl` +64 + 4k: completed laps * lap length + the
// node lengths from the start node up to the current node + f1 * the current
// node's length. The walk stops without the fraction at the end of the route
// or back at the start node; links outside the node table end it too, and a
// chain that circles without reaching either ends after as many steps as
// there are nodes.
PPC_FUNC_IMPL(__imp__sub_8262F1A8) {
  const uint32_t i = guest::r32(ctx.r3);
  const float f = static_cast<float>(ctx.f1);
  const RacerRoute& r = route(base, i);
  const RouteNodes& nodes = route_nodes(base, i);
  const int32_t start = r.start_node;
  const int32_t current = r.current_node;
  float sum = k(base, kZero);
  if (start != kNone) {
    int32_t n = start;
    for (uint32_t steps = 0; valid_node(n) && steps < kRouteNodeLimit; ++steps) {
      if (n == current) {
        sum = guest::fma(static_cast<float>(nodes.points[n].w), f, sum);
        break;
      }
      sum = sum + nodes.points[n].w;
      n = nodes.next[n];
      if (n == kNone || n == start) break;
    }
  }
  const int32_t per_lap = r.last_index;
  const int32_t passed = r.passed_nodes;
  const int32_t laps = per_lap == 0 ? 0 : passed / per_lap;
  RouteControl& control = route_control(base);
  control.progress[i] = static_cast<float>(laps) * control.course_length + sum;
}
