// Where a racer joins its route when the computer takes it over mid-race: the
// route node nearest to a position, one node back when the position lies
// toward the segment that leads into that node, and only when the route has
// the nodes around it that a spline window needs.
#include <cmath>

#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr int32_t kNone = -1;

// Whether `count` links after `node` lead to nodes, `node` included.
bool chain_holds(const RouteNodes& nodes, int32_t node, int count) {
  for (int step = 0; step < count; ++step) {
    if (node == kNone) return false;
    node = nodes.next[node];
  }
  return node != kNone;
}

}  // namespace

// r3 = racer index c, v1 = position; r3 = node, or -1 when the route gives
// no window there.
PPC_FUNC_IMPL(__imp__sub_8262FCC0) {
  const uint32_t c = guest::r32(ctx.r3);
  const Vec4 p = engine::vreg(ctx, 1);
  const RacerRoute& r = route(base, c);
  const RouteNodes& nodes = route_nodes(base, c);
  const int32_t start = r.start_node;
  // A route that was never loaded has no start node: nothing to join.
  if (start == kNone) {
    ctx.r3 = guest::sign_extend(kNone);
    return;
  }
  const auto point = [&](int32_t n) { return vec(nodes.points[n]); };

  int32_t best_node = start;
  float best = length3(sub(point(start), p));
  for (int32_t n = nodes.next[start]; n != kNone && n != start; n = nodes.next[n]) {
    const float d = length3(sub(point(n), p));
    if (d < best) {
      best = d;
      best_node = n;
    }
  }

  int32_t b = best_node;
  const int32_t after = nodes.next[b];
  const int32_t before = nodes.prev[b];
  if (after != kNone && before != kNone) {
    const Vec4 at = point(b);
    const float h_next = heading_of(ctx, base, sub(point(after), at));
    const float h_prev = heading_of(ctx, base, sub(point(before), at));
    const float h_pos = heading_of(ctx, base, sub(p, at));
    const float e_next = std::fabs(wrap_angle(base, h_next - h_pos));
    const float e_prev = std::fabs(wrap_angle(base, h_prev - h_pos));
    if (e_prev < e_next) b = before;
  }
  if (b == kNone) {
    ctx.r3 = guest::sign_extend(kNone);
    return;
  }
  // The window takes the node before b (an open route's start gets an
  // extrapolated one instead), b and the three nodes after b.
  const bool fits = b == start ? chain_holds(nodes, b, 3) : chain_holds(nodes, nodes.prev[b], 4);
  ctx.r3 = guest::sign_extend(fits ? b : kNone);
}
