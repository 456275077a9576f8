// The path-following update: driven racers take a steering step and their
// node's attributes, the others coast on a quadratic drag; short routes are
// left alone.
#include "route_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kHeadingVelocity = 0x8262D768;
constexpr uint32_t kNodeAttributes = 0x8262F948;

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
    // The velocity along a heading, answered as (speed, 0, heading, 9).
    answer = [](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kHeadingVelocity) {
        velra::game::engine::set_vreg(
            c, 1, {static_cast<float>(c.f1), 0.0f, static_cast<float>(c.f2), 9.0f});
      }
    };
  }
  void update() {
    calls.clear();
    ctx.r3 = kRouteControl;
    sub_8262FB90(ctx, base);
  }
  Vec4 velocity(uint32_t i) { return vec(kCraftCommands + 96 * i + 64); }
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
  ASSERT_EQ(calls_to(kNodeAttributes).size(), 1u);
  EXPECT_EQ(calls_to(kNodeAttributes)[0].rfind("8262F948(83CA0068,1,", 0), 0u);
  // Racer 2: 2 - 2 * 2 * 0.125, the w replaced by the zero value.
  EXPECT_EQ(route_state(base, 2).speed, 1.5f);
  EXPECT_EQ(velocity(2), (Vec4{1.5f, 0.0f, 0.75f, 0.0f}));
  EXPECT_EQ(route_control(base).follow_flag[2], 1);
  // Racer 3 has no craft to steer.
  EXPECT_EQ(route_state(base, 3).speed, 2.0f);
  EXPECT_EQ(u32(kCraftCommands + 96 * 3 + 64), 0xC0FFEEu);
}

TEST_F(PathFollowingTest, ARacerWithoutItsFlagCoastsFromStandstill) {
  for (uint32_t i = 0; i < 4; ++i) route_control(base).follow_flag[i] = 0;
  route_state(base, 1).speed = 0.0f;
  update();
  EXPECT_EQ(route_state(base, 1).speed, 0.0f);
  EXPECT_EQ(velocity(1), (Vec4{0.0f, 0.0f, 0.75f, 0.0f}));
  EXPECT_EQ(calls_to(kHeadingVelocity).size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(route_control(base).progress[i], -5.0f) << i;
}

}  // namespace
}  // namespace velra::test
