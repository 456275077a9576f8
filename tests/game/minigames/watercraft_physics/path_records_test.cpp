// The route records: the reset of the control block, the routes and the
// route states, and the loading of a racer's route from the course data.
#include "route_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPointTable = 0x82B76AE0;
constexpr uint32_t kAttributeTable = 0x82B76BB8;
constexpr uint32_t kCourseNumbers = 0x82B5EA70;
constexpr uint32_t kLastPoint = 0x834C1280;
constexpr uint32_t kPointData = 0x82C00000;
constexpr uint32_t kAttributes = 0x82C10000;
constexpr uint32_t kCourse = 2;           // r4: selects the points
constexpr uint32_t kAttributeCourse = 5;  // from the course index: selects the attributes
constexpr uint32_t kVariant = 1;

class PathRecordsTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x821CE4A4, 2.0f);  // extrapolation factor
    put_u32(kCourseIndex.address, 3);
    put_u32(kCourseNumbers + 4 * 3, kAttributeCourse);
    put_u32(kPointTable + 12 * kCourse + 4 * kVariant, kPointData);
    put_u32(kAttributeTable + 12 * kAttributeCourse + 4 * kVariant, kAttributes);
    // The course's attribute list is empty unless a test fills it.
    put_u32(kAttributes + 4, 0);
  }
  // Point data: N and g as floats, then the points (n, 0, 10n, w = n + 1).
  void course(float last, float loop, int points) {
    put_f32(kPointData, last);
    put_f32(kPointData + 4, loop);
    for (int n = 0; n < points; ++n) {
      const float f = static_cast<float>(n);
      vec(kPointData + 16 + 16 * n, {f, 0.0f, 10.0f * f, f + 1.0f});
    }
  }
  void load(uint32_t i) {
    ctx.r3 = i;
    ctx.r4 = kCourse;
    ctx.r5 = kVariant;
    sub_8262E4D8(ctx, base);
  }
  void attribute(uint32_t n, int32_t node, int32_t type, int32_t value) {
    put_u32(kAttributes + 24 * n, static_cast<uint32_t>(node));
    put_u32(kAttributes + 24 * n + 4, static_cast<uint32_t>(type));
    put_u32(kAttributes + 24 * n + 8, static_cast<uint32_t>(value));
  }
  std::vector<uint8_t> attr(uint32_t i, uint32_t n) {
    return bytes(route_address(i) + 10256 + 4 * n, 4);
  }
};

using Bytes = std::vector<uint8_t>;

TEST_F(PathRecordsTest, ResetClearsEveryRouteRecord) {
  put_f32(0x823E9434, 0.125f);  // the reset value
  put_f32(0x821E277C, 30.0f);
  put_f32(0x823EBB28, 0.75f);
  put_f32(0x823E9438, 90.0f);
  std::vector<uint8_t> junk(12304 * 4);
  for (size_t n = 0; n < junk.size(); ++n) junk[n] = static_cast<uint8_t>(0x3D + 11 * n);
  put_bytes(kRacerRoutes, junk.data(), junk.size());
  put_bytes(kRouteControl, junk.data(), 92);
  put_bytes(kRacerRouteStates, junk.data(), 256);
  const float point_w = route_nodes(base, 2).points[300].w;
  const float position_w = route_state(base, 3).position.w;
  sub_8262DC10(ctx, base);

  const RouteControl& control = route_control(base);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(control.actor_index[k], static_cast<int32_t>(k));
    EXPECT_EQ(control.follow_flag[k], 0);
    EXPECT_EQ(control.lateral_offset[k], 0.125f);
    EXPECT_EQ(control.target_offset[k], 0.125f);
    EXPECT_EQ(control.progress[k], 0.125f);
    EXPECT_EQ(control.applied_node[k], 0);
    const RacerRoute& r = route(base, k);
    EXPECT_EQ(r.variant, -1);
    EXPECT_EQ(r.loop_node, -1);
    EXPECT_EQ(r.start_node, 0);
    EXPECT_EQ(r.last_index, 0);
    EXPECT_EQ(r.end_node, 0);
    EXPECT_EQ(r.current_node, 0);
    EXPECT_EQ(r.passed_nodes, 0);
    const RacerRouteState& s = route_state(base, k);
    EXPECT_EQ(s.position.x, 0.125f);
    EXPECT_EQ(s.speed, 0.125f);
    EXPECT_EQ(s.heading, 0.125f);
    EXPECT_EQ(s.turn_block, 0.125f);
    EXPECT_EQ(s.max_speed, 30.0f);
    EXPECT_EQ(s.acceleration, 1.0f);
    EXPECT_EQ(s.turn_rate, 1.0f);
    EXPECT_EQ(s.choice_value, 0.75f);
    EXPECT_EQ(s.throttle_percent, 90.0f);
    EXPECT_EQ(s.acceleration_hold, 0);
    EXPECT_EQ(s.node_flag, 0);
    EXPECT_EQ(s.no_catchup, 0);
    EXPECT_EQ(s.fixed_steering, 0);
  }
  EXPECT_EQ(control.course_length, 0.125f);
  const RouteNodes& nodes = route_nodes(base, 2);
  for (uint32_t j : {0u, 300u, 511u}) {
    EXPECT_EQ(nodes.prev[j], -1);
    EXPECT_EQ(nodes.next[j], -1);
    EXPECT_EQ(nodes.points[j].z, 0.125f);
    EXPECT_EQ(attr(2, j), (Bytes{100, 0, 0, 0}));
  }
  // The w of the points and of the positions keeps what it held.
  EXPECT_EQ(nodes.points[300].w, point_w);
  EXPECT_EQ(route_state(base, 3).position.w, position_w);
}

TEST_F(PathRecordsTest, AnOpenCourseEndsOnAnExtrapolatedPoint) {
  course(5.0f, -1.0f, 6);
  vec(kPointData + 16 + 16 * 5, {99.0f, 99.0f, 99.0f, 99.0f});  // replaced
  load(1);
  const RacerRoute& r = route(base, 1);
  const RouteNodes& nodes = route_nodes(base, 1);
  EXPECT_EQ(r.variant, 1);
  EXPECT_EQ(r.last_index, 5);
  EXPECT_EQ(r.end_node, 5);
  EXPECT_EQ(r.loop_node, -1);
  EXPECT_EQ(nodes.prev[0], -1);
  for (int16_t n = 0; n < 5; ++n) {
    EXPECT_EQ(nodes.next[n], n + 1);
    EXPECT_EQ(nodes.prev[n + 1], n);
  }
  EXPECT_EQ(nodes.next[5], -1);
  EXPECT_EQ(nodes.prev[6], -1);
  // 2 * P4 - P3.
  EXPECT_EQ(vec(route_address(1) + 2064 + 16 * 5), (Vec4{5.0f, 0.0f, 50.0f, 6.0f}));
  EXPECT_EQ(vec(kLastPoint), (Vec4{4.0f, 0.0f, 40.0f, 5.0f}));
  // 1 + 2 + 3 + 4 + 5 and the extrapolated 6.
  EXPECT_EQ(route_control(base).course_length, 21.0f);
}

TEST_F(PathRecordsTest, AClosedCourseLoopsAtItsLoopNode) {
  course(6.0f, 4.0f, 7);
  load(0);
  const RacerRoute& r = route(base, 0);
  const RouteNodes& nodes = route_nodes(base, 0);
  EXPECT_EQ(r.end_node, 0);
  EXPECT_EQ(r.loop_node, 4);
  EXPECT_EQ(nodes.next[4], 0);
  EXPECT_EQ(nodes.prev[0], 4);
  // Nodes past the loop stay linked among themselves, as loaded.
  EXPECT_EQ(nodes.prev[6], 5);
  EXPECT_EQ(nodes.next[5], 6);
  EXPECT_EQ(vec(route_address(0) + 2064 + 16 * 6), (Vec4{6.0f, 0.0f, 60.0f, 7.0f}));
  EXPECT_EQ(vec(kLastPoint), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(route_control(base).course_length, 1.0f + 2 + 3 + 4 + 5);
}

TEST_F(PathRecordsTest, ShortAndOverlongCoursesStayInsideTheRoute) {
  // One point: a single node out of path following.
  course(0.0f, -1.0f, 1);
  load(2);
  EXPECT_EQ(route(base, 2).last_index, 0);
  EXPECT_EQ(route_nodes(base, 2).next[0], -1);
  EXPECT_EQ(route_nodes(base, 2).prev[511], -1);
  EXPECT_EQ(route_control(base).course_length, 1.0f);

  // Two points: linked, but nothing before them to extrapolate from.
  course(1.0f, -1.0f, 2);
  load(2);
  EXPECT_EQ(route_nodes(base, 2).next[0], 1);
  EXPECT_EQ(route_nodes(base, 2).prev[1], 0);
  EXPECT_EQ(vec(route_address(2) + 2064 + 16), (Vec4{1.0f, 0.0f, 10.0f, 2.0f}));

  // 801 points: the route takes 512 and the next route keeps its record.
  course(800.0f, -1.0f, 801);
  const Bytes next_route = bytes(route_address(3), 64);
  load(2);
  EXPECT_EQ(bytes(route_address(3), 64), next_route);
  EXPECT_EQ(route(base, 2).last_index, 511);
  EXPECT_EQ(route_nodes(base, 2).next[510], 511);
  EXPECT_EQ(route_nodes(base, 2).next[511], -1);
}

TEST_F(PathRecordsTest, AttributesCarryThrottleAndCatchUpOnward) {
  course(7.0f, -1.0f, 8);
  attribute(0, 0, 2, 60);     // throttle from node 0 on
  attribute(1, 2, 1, -3);     // node 2 only
  attribute(2, 2, 3, 0);      // node 2 only
  attribute(3, 3, 4, 0x107);  // low byte 7 from node 3 on
  attribute(4, 3, 9, 5);      // no effect
  attribute(5, 1, 2, 80);     // below the node reached: blocks the rest
  attribute(6, 5, 2, 90);
  attribute(7, 0, 0, 0);
  load(1);
  EXPECT_EQ(attr(1, 0), (Bytes{60, 0, 0, 0}));
  EXPECT_EQ(attr(1, 1), (Bytes{60, 0, 0, 0}));
  EXPECT_EQ(attr(1, 2), (Bytes{60, 0xFD, 1, 0}));
  EXPECT_EQ(attr(1, 3), (Bytes{60, 0, 0, 7}));
  EXPECT_EQ(attr(1, 5), (Bytes{60, 0, 0, 7}));
  EXPECT_EQ(attr(1, 511), (Bytes{60, 0, 0, 7}));
}

}  // namespace
}  // namespace velra::test
