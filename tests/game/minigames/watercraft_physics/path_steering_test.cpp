// One step of a path-driven racer: offsets, the heading turned toward the aim
// point at a limited rate, the steering command, the speed, the new position
// and the window sliding on along the route.
#include <cmath>

#include "route_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 1;
// Turn input of the racer's craft command, which the movement step's
// orientation target rewrites.
constexpr uint32_t kTurnInput = velra::game::watercraft::kCraftCommands + 96 * kRacer + 80;

class PathSteeringTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x821CE7D4, 2.0f);    // offset error cap, fixed-steering speed cap
    put_f32(0x823EBF28, 0.25f);   // offset gain
    put_f32(0x821CD7A4, 0.5f);    // aim edge
    put_f32(0x82064494, 0.25f);   // aim step, turn-block step
    put_f32(0x82200800, 0.75f);   // base edge
    put_f32(0x821CE4BC, 0.125f);  // base step
    put_f32(0x823EBBA4, 10.0f);   // hull limit of the turn-block ramp
    put_f32(0x821CE610, 2.0f);    // steering gain
    put_f64(0x823EB878, -0.75);
    put_f64(0x823EB870, 0.75);
    put_f64(0x823EB800, 0.5);
    put_f32(0x821CB0B8, 0.01f);  // target speed scale; second offset point step
    put_f32(0x821CE308, 0.99f);
    put_f32(0x821CE430, 0.1f);  // speed drag
    put_f32(0x821E0820, 1.0f);  // movement: cone and clearance
    put_f32(0x821CE4A4, 2.0f);
    vec(rig_address(0) + 208, {0.0f, 0.0f, -100.0f, 0.0f});  // the player, far behind

    straight_window(kRacer);
    lay_straight_route(kRacer, 10, 10.0f);
    craft().hull_value = 0.0f;
    craft().angles.y = 0.1f;
    vec(rig_address(kRacer) + 208, {2.0f, 0.0f, 0.25f, 0.0f});
    RacerRouteState& d = drive();
    d.turn_block = 0.0f;
    d.turn_rate = 0.2f;
    d.max_speed = 4.0f;
    d.acceleration = 0.5f;
    d.throttle_percent = 100.0f;
    d.speed = 1.0f;
    command(base, kRacer).steer_offset = 9.0f;
    // The lane choice answers 0.5: the other racers, on the same route at
    // offset 0 and all counted as close, block the first candidate 0 within
    // a half-width of 0.5; the second candidate steps to 0.5, their edge.
    put_f32(0x821CB124, -1e9f);  // distance window
    put_f32(0x821E2778, 1e9f);
    put_f32(0x821CB16C, 1e9f);   // close up to here
    put_f32(0x82200B94, 0.5f);   // close half-width
    put_f32(0x820BD90C, -0.5f);  // second candidate's step
    put_f32(0x821CE398, 0.25f);  // first candidate's step
    // The catch-up doubles both values: row 0 covers every lead.
    put_f32(0x82B5EAD8, 1e9f);
    put_f32(0x82B5EAD8 + 4, 2.0f);
    put_f32(0x82B5EAD8 + 12, 2.0f);
    // The heading velocity turns (0, 0, speed) about the vertical axis with
    // the image's sine and cosine.
    place_scalar_sine_cosine(base);
  }
  JetRig& craft() { return rig(base, kRacer); }
  RacerRouteState& drive() { return route_state(base, kRacer); }
  uint32_t step() {
    calls.clear();
    // The racer's curve gives the parameter u for the craft's position.
    curve_parameter_at(kRacer, static_cast<int>(u / 0.125f), vec(rig_address(kRacer) + 208));
    ctx.r3 = kRacer;
    ctx.r4 = kRacer;
    sub_8262E820(ctx, base);
    return guest::r32(ctx.r3);
  }

  float u = 0.25f;
};

// The drive position moved from (x, z) by speed along heading.
void expect_moved(const Vec4& p, float x, float z, float speed, float heading) {
  EXPECT_NEAR(p[0], x + speed * std::sin(heading), 1e-5f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_NEAR(p[2], z + speed * std::cos(heading), 1e-5f);
  EXPECT_EQ(p[3], 0.0f);
}

TEST_F(PathSteeringTest, TurnsTowardTheAimPointAndAdvances) {
  // Nodes of length 10, the racer on node 2 one lap on: the progress takes
  // the curve parameter as the fraction of node 2.
  for (uint32_t n = 0; n < 10; ++n) route_nodes(base, kRacer).points[n].w = 10.0f;
  route(base, kRacer).current_node = 2;
  route(base, kRacer).passed_nodes = 9;
  route_control(base).course_length = 100.0f;
  const uint32_t samples = route_curve_address(kRacer) + 80;
  vec(kTurnInput, {9.0f, 9.0f, 9.0f, 9.0f});
  EXPECT_EQ(step(), 0u);
  // Offset 2 beside z = 0.25, target 0.5: correction 0.25 * 1.5; the aim
  // direction is +z, so the error is 0.375 - 0.1.
  EXPECT_EQ(route_control(base).lateral_offset[kRacer], 2.0f);
  EXPECT_EQ(route_control(base).target_offset[kRacer], 0.5f);
  EXPECT_EQ(drive().turn_block, 0.25f);
  EXPECT_FLOAT_EQ(command(base, kRacer).steer_offset, 0.55f);
  // Turn limited to (1 - 0.25) * 0.2; the catch-up doubled this update's
  // acceleration but left the drive state's limits.
  EXPECT_FLOAT_EQ(drive().heading, 0.25f);
  EXPECT_EQ(drive().speed, 2.0f);
  EXPECT_EQ(drive().max_speed, 4.0f);
  EXPECT_EQ(drive().acceleration, 0.5f);
  expect_moved(vec(route_state_address(kRacer)), 2.0f, 0.25f, 2.0f, 0.25f);
  EXPECT_EQ(route_control(base).progress[kRacer], 122.5f);
  EXPECT_EQ(vec(samples + 16 * 15), (Vec4{0.0f, 0.0f, 1000.0f, 0.0f}));  // not resampled
  // The movement step ran: its orientation target rewrote the turn input.
  EXPECT_NE(vec(kTurnInput)[3], 9.0f);
}

TEST_F(PathSteeringTest, SpeedAndSteeringRules) {
  struct Case {
    const char* name;
    float heading;
    float speed;
    int32_t hold;
    int32_t node_flag;
    int32_t fixed;
    float speed_after;
    int32_t hold_after;
    float steer;
  } cases[] = {
      {"held acceleration decays", 0.1f, 1.0f, 2, 0, 0, 0.9f, 1, 0.55f},
      {"no catch-up on a flagged node", 0.1f, 1.0f, 0, 1, 0, 1.5f, 0, 0.55f},
      {"limited to this update's maximum", 0.1f, 7.75f, 0, 0, 0, 8.0f, 0, 0.55f},
      {"fixed steering above its cap decays", 0.1f, 2.5f, 0, 0, 1, 1.875f, 0, 0.5f},
      {"fixed steering at its cap accelerates", 0.1f, 2.0f, 0, 0, 1, 3.0f, 0, 0.5f},
      {"a wide right turn takes the upper value", -1.0f, 1.0f, 0, 0, 0, 2.0f, 0, 0.75f},
      {"a wide left turn stops at minus one", 1.5f, 1.0f, 0, 0, 0, 2.0f, 0, -1.0f},
  };
  for (const Case& c : cases) {
    craft().angles.y = c.heading;
    drive().speed = c.speed;
    drive().acceleration_hold = c.hold;
    drive().node_flag = c.node_flag;
    drive().fixed_steering = c.fixed;
    drive().turn_block = 0.0f;
    step();
    EXPECT_FLOAT_EQ(drive().speed, c.speed_after) << c.name;
    EXPECT_EQ(drive().acceleration_hold, c.hold_after) << c.name;
    EXPECT_FLOAT_EQ(command(base, kRacer).steer_offset, c.steer) << c.name;
  }
}

TEST_F(PathSteeringTest, AJumpOrAnAimOnTheCraftKeepsTheDrive) {
  // Jumping: the turn block still ramps and the craft still moves on its
  // heading at its speed.
  racer(base, kRacer).jump_flag = 1;
  drive().acceleration_hold = 2;
  step();
  EXPECT_EQ(drive().turn_block, 0.25f);
  EXPECT_EQ(drive().heading, 0.1f);
  EXPECT_EQ(drive().speed, 1.0f);
  EXPECT_EQ(drive().acceleration_hold, 2);
  EXPECT_EQ(command(base, kRacer).steer_offset, 9.0f);
  expect_moved(vec(route_state_address(kRacer)), 2.0f, 0.25f, 1.0f, 0.1f);

  // The aim point (z = 0.5) on the craft: nothing turns or moves, but the
  // movement step still runs.
  racer(base, kRacer).jump_flag = 0;
  drive().turn_block = 0.0f;
  vec(rig_address(kRacer) + 208, {0.0f, 0.0f, 0.5f, 0.0f});
  vec(kTurnInput, {9.0f, 9.0f, 9.0f, 9.0f});
  step();
  EXPECT_EQ(drive().turn_block, 0.0f);
  EXPECT_EQ(drive().heading, 0.1f);
  EXPECT_EQ(drive().acceleration_hold, 2);
  EXPECT_EQ(vec(route_state_address(kRacer)), (Vec4{0.0f, 0.0f, 0.5f, 0.0f}));
  EXPECT_NE(vec(kTurnInput)[3], 9.0f);
}

TEST_F(PathSteeringTest, TheWindowSlidesOnUntilTheRouteEnds) {
  const uint32_t window = route_curve_address(kRacer);
  u = 1.0f;
  RacerRoute& r = route(base, kRacer);
  r.current_node = 2;
  r.passed_nodes = 7;
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(r.current_node, 3);
  EXPECT_EQ(r.passed_nodes, 8);
  for (uint32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(vec(window + 16 * s), (Vec4{0.0f, 0.0f, 20.0f + 10.0f * float(s), 0.0f})) << s;
  }
  // Both segments resampled from the new window: nodes 3 to 4 and 4 to 5.
  for (uint32_t s : {0u, 1u, 7u, 8u, 15u}) {
    EXPECT_EQ(vec(window + 80 + 16 * s), (Vec4{0.0f, 0.0f, 30.0f + 1.25f * float(s), 0.0f})) << s;
  }

  // Nodes 6 .. 9 and then none: the end; the window stays.
  straight_window(kRacer);
  r.current_node = 6;
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(r.current_node, 6);
  EXPECT_EQ(r.passed_nodes, 8);
  EXPECT_EQ(vec(window), (Vec4{0.0f, 0.0f, -1.0f, 0.0f}));
  EXPECT_EQ(vec(window + 80), (Vec4{0.0f, 0.0f, 1000.0f, 0.0f}));  // not resampled

  // A closed route never ends.
  lay_straight_route(kRacer, 10, 10.0f, true);
  r.current_node = 8;
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(r.current_node, 9);
  EXPECT_EQ(vec(window + 16 * 4), (Vec4{0.0f, 0.0f, 20.0f, 0.0f}));
}

}  // namespace
}  // namespace velra::test
