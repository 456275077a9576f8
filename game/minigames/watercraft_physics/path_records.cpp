// The route records of the computer drive. Before a race every route, the
// route control block and the route states are reset; then each racer that
// takes part gets the route of its course and variant: up to 512 nodes with
// their links, an open course's last point extrapolated or a closed course's
// loop closed, the node attributes carried along the route, and the length of
// one lap (the last loaded route's length stands for all).
#include <algorithm>

#include "minigames/watercraft_physics/route_geometry.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::route_geometry;

namespace {

constexpr uint32_t kMaxSpeed = 0x821E277C;
constexpr uint32_t kChoiceValue = 0x823EBB28;
constexpr uint32_t kThrottlePercent = 0x823E9438;
constexpr uint32_t kExtrapolation = 0x821CE4A4;
constexpr uint32_t kCourseNumbers = 0x82B5EA70;  // course number of a course index
constexpr uint32_t kPointTable = 0x82B76AE0;     // address per course and variant
constexpr uint32_t kAttributeTable = 0x82B76BB8;
constexpr uint32_t kLastPoint = 0x834C1280;  // the point the last route ends on
constexpr int32_t kLastNode = kRouteNodeLimit - 1;
constexpr int16_t kNone = -1;

// An attribute list entry, 24 bytes; a type of 0 ends the list.
struct RouteAttribute {
  be<int32_t> node;
  be<int32_t> type;  // 1 node value, 2 throttle percent, 3 node flag, 4 catch-up switch
  be<int32_t> value;
  uint8_t unused_12[12];
};
static_assert(sizeof(RouteAttribute) == 24);

constexpr uint8_t kFullThrottle = 100;

void clear_attributes(uint8_t* attribute) {
  attribute[0] = kFullThrottle;
  attribute[1] = attribute[2] = attribute[3] = 0;
}

// Node k's attribute bytes from the entries of node k at the head of the
// list; throttle and catch-up switch carry on to later nodes.
void apply_attributes(uint8_t* base, uint32_t list, uint8_t* attributes) {
  uint8_t throttle = kFullThrottle;
  uint8_t catch_up = 0;
  for (uint32_t node = 0; node < kRouteNodeLimit; ++node) {
    uint8_t* attribute = attributes + 4 * node;
    clear_attributes(attribute);
    for (;;) {
      const auto& entry = guest::at<RouteAttribute>(base, list);
      if (entry.type == 0 || entry.node != static_cast<int32_t>(node)) break;
      const auto value = static_cast<uint8_t>(entry.value.get());
      switch (entry.type.get()) {
        case 1: attribute[1] = value; break;
        case 2: throttle = value; break;
        case 3: attribute[2] = 1; break;
        case 4: catch_up = value; break;
        default: break;
      }
      list += sizeof(RouteAttribute);
    }
    attribute[0] = throttle;
    attribute[3] = catch_up;
  }
}

}  // namespace

// Resets the route control block, the four routes and the four route states.
PPC_FUNC_IMPL(__imp__sub_8262DC10) {
  const float zero = k(base, kZero);
  RouteControl& control = route_control(base);
  for (uint32_t n = 0; n < kRacerCount; ++n) {
    control.actor_index[n] = -1;
    control.follow_flag[n] = 0;
    control.lateral_offset[n] = zero;
    control.target_offset[n] = zero;
    control.progress[n] = zero;
    control.applied_node[n] = 0;
  }
  control.course_length = zero;
  for (uint32_t n = 0; n < kRacerCount; ++n) {
    RacerRoute& r = route(base, n);
    RouteNodes& nodes = route_nodes(base, n);
    r.variant = -1;
    r.end_node = 0;
    r.last_index = 0;
    r.start_node = 0;
    r.current_node = 0;
    r.passed_nodes = 0;
    r.loop_node = kNone;
    for (uint32_t j = 0; j < kRouteNodeLimit; ++j) {
      nodes.points[j].x = zero;
      nodes.points[j].y = zero;
      nodes.points[j].z = zero;
      nodes.prev[j] = kNone;
      nodes.next[j] = kNone;
      clear_attributes(r.attributes + 4 * j);
    }
    control.actor_index[n] = static_cast<int32_t>(n);
  }
  for (uint32_t n = 0; n < kRacerCount; ++n) {
    RacerRouteState& s = route_state(base, n);
    s.position.x = zero;
    s.position.y = zero;
    s.position.z = zero;
    s.heading = zero;
    s.speed = zero;
    s.turn_block = zero;
    s.max_speed = k(base, kMaxSpeed);
    s.acceleration = k(base, kOne);
    s.turn_rate = k(base, kOne);
    s.choice_value = k(base, kChoiceValue);
    s.throttle_percent = k(base, kThrottlePercent);
    s.acceleration_hold = 0;
    s.node_flag = 0;
    s.no_catchup = 0;
    s.fixed_steering = 0;
  }
}

// r3 = racer index i, r4 = course number C, r5 = variant: loads racer i's
// route. The point data holds the last point index N and the loop node g
// (-1 open) as floats, then N + 1 points from +16.
PPC_FUNC_IMPL(__imp__sub_8262E4D8) {
  const uint32_t i = guest::r32(ctx.r3);
  const uint32_t course = guest::r32(ctx.r4);
  const uint32_t variant = guest::r32(ctx.r5);
  RacerRoute& r = route(base, i);
  RouteNodes& nodes = route_nodes(base, i);

  const uint32_t data = guest::load_u32(base, kPointTable + 12 * course + 4 * variant);
  // A route holds 512 nodes: longer point data is cut at node 511.
  const int32_t last = std::min(guest::to_s32(guest::load_f32(base, data)), kLastNode);
  const int32_t loop = guest::to_s32(guest::load_f32(base, data + 4));
  if (last >= 0) {
    guest::copy_guest(base, route_address(i) + 2064, data + 16,
                      16 * static_cast<uint32_t>(last + 1));
  }
  r.variant = static_cast<int32_t>(variant);
  r.start_node = 0;
  nodes.prev[0] = kNone;
  nodes.next[0] = 1;
  if (last >= 1) {
    for (int32_t v = 0; v < last; ++v) {
      nodes.prev[v + 1] = static_cast<int16_t>(v);
      nodes.next[v + 1] = static_cast<int16_t>(v + 2);
    }
    nodes.next[last] = kNone;
  } else {
    nodes.next[0] = kNone;
  }
  for (int32_t j = std::max(last, 0) + 1; j <= kLastNode; ++j) {
    nodes.prev[j] = kNone;
    nodes.next[j] = kNone;
  }

  if (loop == -1) {
    r.end_node = static_cast<int16_t>(last);
    // The links into the last node and its extrapolation need the nodes
    // before it: a route of one or two points keeps its points as loaded.
    if (last >= 1) {
      nodes.prev[last] = static_cast<int16_t>(last - 1);
      nodes.next[last - 1] = static_cast<int16_t>(last);
      put(guest::at<RaceVec4>(base, kLastPoint), vec(nodes.points[last - 1]));
    }
    if (last >= 2) {
      const float f = k(base, kExtrapolation);
      put(nodes.points[last],
          sub(scale(vec(nodes.points[last - 1]), f), vec(nodes.points[last - 2])));
    }
  } else {
    // A loop node outside the route cannot close it.
    if (loop >= 0 && loop <= kLastNode) {
      nodes.next[loop] = 0;
      nodes.prev[0] = static_cast<int16_t>(loop);
    }
    r.end_node = 0;
    put(guest::at<RaceVec4>(base, kLastPoint), vec(nodes.points[0]));
  }
  r.last_index = static_cast<int16_t>(last);
  r.current_node = 0;
  r.passed_nodes = 0;
  r.loop_node = static_cast<int16_t>(loop);

  // The attributes follow the course of the course index, which the caller
  // passed as C.
  const auto course_index = static_cast<uint32_t>(kCourseIndex(base).get());
  const uint32_t course_number = guest::load_u32(base, kCourseNumbers + 4 * course_index);
  apply_attributes(base, guest::load_u32(base, kAttributeTable + 12 * course_number + 4 * variant),
                   r.attributes);

  const int32_t start = r.start_node;
  float length = k(base, kZero);
  int32_t n = start;
  do {
    length = length + nodes.points[n].w;
    n = nodes.next[n];
  } while (n != kNone && n != start);
  route_control(base).course_length = length;
}
