// The path-following update: driven racers take a steering step and their
// node's attributes, the others coast on a quadratic drag; short routes are
// left alone.
#include <cmath>

#include "route_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

class PathFollowingTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x821CE114, 0.125f);  // coasting drag
    for (uint32_t i = 0; i < 4; ++i) {
      lay_straight_route(i, 10, 10.0f);
      route_control(base).actor_index[i] = static_cast<int32_t>(i);
      route_control(base).follow_flag[i] = 1;
      racer(base, i).state = 2;
      route_state(base, i).speed = 2.0f;
      route_state(base, i).heading = 0.75f;
      put_u32(kCraftCommands + 96 * i + 64, 0xC0FFEE);
      // Racer 1's curve gives its craft the parameter 1 (the window's second
      // segment), the others' curves 0. The progress shows who was steered.
      curve_parameter_at(i, i == 1 ? 8 : 0, vec(rig_address(i) + 208));
      route_control(base).progress[i] = -5.0f;
    }
    // The velocity along a heading turns (0, 0, speed) about the vertical
    // axis with the image's sine and cosine.
    place_scalar_sine_cosine(base);
    // Node events seen last: none of these nodes.
    for (uint32_t i = 0; i < 4; ++i) route_control(base).applied_node[i] = 99;
  }
  void update() {
    calls.clear();
    ctx.r3 = kRouteControl;
    sub_8262FB90(ctx, base);
  }
  Vec4 velocity(uint32_t i) { return vec(kCraftCommands + 96 * i + 64); }
  static void expect_heading_velocity(const Vec4& v, float speed, float heading) {
    EXPECT_NEAR(v[0], speed * std::sin(heading), 1e-5f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_NEAR(v[2], speed * std::cos(heading), 1e-5f);
    EXPECT_EQ(v[3], 0.0f);
  }
};

TEST_F(PathFollowingTest, DrivesCoastsOrSkipsEachRacer) {
  route(base, 0).last_index = 3;    // four nodes: left alone
  route(base, 1).current_node = 6;  // the route ends ahead
  racer(base, 2).state = 11;        // done racing: coasts
  route_control(base).actor_index[3] = -1;
  update();

  EXPECT_EQ(route_state(base, 0).speed, 2.0f);
  EXPECT_EQ(u32(kCraftCommands + 64), 0xC0FFEEu);
  // Racer 1 was steered, reached the end and lost its flag; its node's
  // attributes were still applied.
  EXPECT_EQ(route_control(base).follow_flag[1], 0);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(route_control(base).progress[i], i == 1 ? 0.0f : -5.0f) << i;
  }
  // Only racer 1's node events ran, on its current node.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(route_control(base).applied_node[i], i == 1 ? route(base, 1).current_node.get() : 99)
        << i;
  }
  // Racer 2: 2 - 2 * 2 * 0.125, the w replaced by the zero value.
  EXPECT_EQ(route_state(base, 2).speed, 1.5f);
  expect_heading_velocity(velocity(2), 1.5f, 0.75f);
  EXPECT_EQ(route_control(base).follow_flag[2], 1);
  // Racer 3 has no craft to steer.
  EXPECT_EQ(route_state(base, 3).speed, 2.0f);
  EXPECT_EQ(u32(kCraftCommands + 96 * 3 + 64), 0xC0FFEEu);
}

TEST_F(PathFollowingTest, ARacerWithoutItsFlagCoastsFromStandstill) {
  for (uint32_t i = 0; i < 4; ++i) route_control(base).follow_flag[i] = 0;
  route_state(base, 1).speed = 0.0f;
  // Where a fifth racer's records would lie: a long route and a speed to coast.
  route(base, 4).last_index = 9;
  racer(base, 4).state = 2;
  route_state(base, 4).speed = 2.0f;
  put_u32(kCraftCommands + 96 * 4 + 64, 0xC0FFEE);
  update();
  EXPECT_EQ(route_state(base, 4).speed, 2.0f) << "four racers only";
  EXPECT_EQ(u32(kCraftCommands + 96 * 4 + 64), 0xC0FFEEu);
  EXPECT_EQ(route_state(base, 1).speed, 0.0f);
  expect_heading_velocity(velocity(1), 0.0f, 0.75f);
  for (uint32_t i : {0u, 2u, 3u}) expect_heading_velocity(velocity(i), 1.5f, 0.75f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(route_control(base).progress[i], -5.0f) << i;
}

}  // namespace
}  // namespace velra::test
