// The route curve of a racer and its course progress: the window spline
// sampled at eight points per segment, the local curve rebuilt around the
// current node, the curve parameter of the sample pair nearest to a position,
// the distance along the route up to the racer's place on its current node,
// the start of a route with the start placement of its racer, and the switch
// that hands a racer to the route following.
#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kParameterStep = 0x820021F0;  // curve parameter between two samples
constexpr int kSamplesPerSegment = 8;
constexpr int kSamples = 16;
constexpr int16_t kNone = -1;
constexpr uint32_t kStartAngle = 0x8228B9A4;  // added to the route heading for the start offset

bool valid_node(int32_t n) { return n >= 0 && n < static_cast<int32_t>(kRouteNodeLimit); }

// The five control points of racer i's curve: the nodes before the current
// one, the current node and the three after it, each with its length; then
// the samples of both segments. A chain that leaves the node table before the
// fifth point (an open route's end, no current node) leaves the curve as it
// is rather than reading outside the table.
bool rebuild_curve(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const RouteNodes& nodes = route_nodes(base, i);
  const int32_t current = route(base, i).current_node;
  if (!valid_node(current)) return false;
  int32_t chain[5];
  chain[0] = nodes.prev[current];
  chain[1] = current;
  for (int s = 2; s < 5; ++s) {
    if (!valid_node(chain[s - 1])) return false;
    chain[s] = nodes.next[chain[s - 1]];
  }
  for (const int32_t n : chain) {
    if (!valid_node(n)) return false;
  }
  const uint32_t curve = route_curve_address(i);
  for (int s = 0; s < 5; ++s) guest::at<RaceVec4>(base, curve + 16 * s) = nodes.points[chain[s]];
  ctx.r3 = curve + 16;
  ctx.r4 = curve + 80;
  sub_8262D230(ctx, base);
  ctx.r3 = curve + 32;
  ctx.r4 = curve + 208;
  sub_8262D230(ctx, base);
  return true;
}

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

// r4 = racer k (r3, the route control block, is not used): the curve around
// the current node, unless the current node has no node before it.
PPC_FUNC_IMPL(__imp__sub_8262F030) {
  const uint32_t i = guest::r32(ctx.r4);
  const int32_t current = route(base, i).current_node;
  if (valid_node(current) && route_nodes(base, i).prev[current] == kNone) return;
  rebuild_curve(ctx, base, i);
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

// r3 = racer j whose `CraftCommand` receives the placement, r4 = route k:
// the route starts over at its start node, its curve is built there, and the
// racer is placed on the start node facing along the curve, with the route
// state held beside the route by the start offset. A route whose curve cannot
// be built there (no start node, too few nodes around it) places nothing.
PPC_FUNC_IMPL(__imp__sub_8262D8A0) {
  const uint32_t j = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  RacerRoute& r = route(base, i);
  r.passed_nodes = 0;
  r.current_node = r.start_node;
  if (!rebuild_curve(ctx, base, i)) return;
  const RouteCurve& q = guest::at<RouteCurve>(base, route_curve_address(i));
  const float h = heading_of(ctx, base, sub(vec(q.points[1]), vec(q.points[0])));
  RacerRouteState& state = route_state(base, i);
  state.position = q.points[1];
  RouteControl& control = route_control(base);
  const float off = control.target_offset[i];
  const float a = h + k(base, kStartAngle);
  const float c = velra::crt::math_cos(ctx, base, a);
  state.position.x = state.position.x + c * off;
  const float s = velra::crt::math_sin(ctx, base, a);
  state.position.z = guest::fma(off, s, static_cast<float>(state.position.z));
  control.lateral_offset[i] = off;
  const float h2 = heading_of(ctx, base, sub(vec(q.samples[1]), vec(q.samples[0])));
  state.heading = h2;
  CraftCommand& placement = command(base, j);
  placement.position = q.points[1];
  const float zero = k(base, kZero);
  placement.rotation.x = zero;
  placement.rotation.y = h2;
  placement.rotation.z = zero;
  placement.rotation.w = zero;
  placement.place = 1;
}

// r3 = following value v, r4 = racer k. A nonzero v hands the racer to the
// route following: it joins its route at the node for its craft's position
// and its curve is rebuilt there. Zero only clears the following flag.
PPC_FUNC_IMPL(__imp__sub_82630168) {
  const uint32_t v = guest::r32(ctx.r3);
  const uint32_t i = guest::r32(ctx.r4);
  guest::store_u32(base, kFollowRequest + 4 * i, v);
  RouteControl& control = route_control(base);
  if (v == 0) {
    control.follow_flag[i] = 0;
    return;
  }
  ctx.r3 = i;
  ctx.r4 = 0;
  ctx.r5 = 0;
  engine::set_vreg(ctx, 1, vec(rig(base, i).position));
  sub_8262FCC0(ctx, base);
  route(base, i).current_node = static_cast<int16_t>(guest::r32(ctx.r3));
  ctx.r3 = kRouteControl;
  ctx.r4 = i;
  sub_8262F030(ctx, base);
  control.follow_flag[i] = 1;
}
