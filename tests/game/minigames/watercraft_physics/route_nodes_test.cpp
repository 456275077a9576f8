// The computer drive's route node events (once per node, the scripted press
// and its chance, the route state values, the last-lap flag), its lane choice
// (the racers that count, the half-widths, the moves of the two candidates
// and the bound of the search) and the heading vector.
#include <cmath>

#include "race_random_state.h"
#include "route_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 1;
constexpr uint32_t kLapCount = 0x83CA4FE0;

class NodeEventsTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x8228B9B0, -2.0f);  // stick clamp: lower bound, value below it
    put_f64(0x823EB878, -0.75);
    put_f32(0x82063DE0, -1.0f);  // upper bound, value at or above it: 0 is above
    put_f64(0x823EB870, 0.625);
    put_u32(kLapCount, 3);
    route(base, kRacer).current_node = 7;
    route_control(base).applied_node[kRacer] = 6;
  }
  void events(int8_t e0, int8_t e1, int8_t e2, int8_t e3, uint32_t node = 7) {
    put_bytes(route_address(kRacer) + 10256 + 4 * node,
              {static_cast<uint8_t>(e0), static_cast<uint8_t>(e1), static_cast<uint8_t>(e2),
               static_cast<uint8_t>(e3)});
  }
  void run() {
    calls.clear();
    race_draws_give(base, draw);
    ctx.r3 = kRouteControl;
    ctx.r4 = kRacer;
    sub_8262F948(ctx, base);
  }
  JetRacer& me() { return racer(base, kRacer); }
  RacerRouteState& state() { return route_state(base, kRacer); }
  uint32_t draw = 0;
};

TEST_F(NodeEventsTest, ANewNodeRunsItsEventsOnce) {
  events(-5, 0, 0, -2);
  run();
  EXPECT_EQ(route_control(base).applied_node[kRacer], 7);
  EXPECT_EQ(race_draws_taken(base), 1u);  // drawn on every node change
  EXPECT_EQ(state().throttle_percent, -5.0f);
  EXPECT_EQ(state().no_catchup, -2);
  // Staying on the node: no draw, nothing changes.
  state().throttle_percent = 9.0f;
  state().no_catchup = 9;
  run();
  EXPECT_EQ(race_draws_taken(base), 0u);
  EXPECT_EQ(state().throttle_percent, 9.0f);
  EXPECT_EQ(state().no_catchup, 9);
}

TEST_F(NodeEventsTest, TheScriptedPressComesWithItsChance) {
  struct Case {
    int8_t e1;
    uint8_t factor;
    uint32_t draw;
    bool press;
  } cases[] = {
      {1, 0, 20, true},                         // 21 in 100
      {1, 0, 21, false}, {1, 0, 120, true},     // the draw is taken modulo 100
      {3, 2, 28, true},                         // 3 * 3 + 20 = 29
      {3, 2, 29, false}, {0, 9, 0, false},      // e1 of 0 or below: never
      {-3, 9, 0, false}, {127, 255, 99, true},  // beyond 100: always
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.e1) << "," << int(c.factor) << "," << c.draw);
    route_control(base).applied_node[kRacer] = -1;
    me().override_input = RacerInputSlot{9.0f, 9.0f, 9, 9};
    me().control_flags = 0x10;
    events(0, c.e1, 0, 0);
    put_u8(kRelationClass + kRacer, c.factor);
    draw = c.draw;
    run();
    if (c.press) {
      // The stick value 0 clamped: not below -2, at or above -1, so 0.625.
      EXPECT_EQ(me().override_input.steer_x, 0.625f);
      EXPECT_EQ(me().override_input.stick_y, 0.625f);
      EXPECT_EQ(me().override_input.held, 0u);
      EXPECT_EQ(me().override_input.pressed, 0x2000u);
      EXPECT_EQ(me().control_flags, 0x14u);
    } else {
      EXPECT_EQ(me().override_input.steer_x, 9.0f);
      EXPECT_EQ(me().override_input.pressed, 9u);
      EXPECT_EQ(me().control_flags, 0x10u);
    }
  }
}

TEST_F(NodeEventsTest, TheLastLapFlagNeedsTheLastLapAndItsEventByte) {
  struct Case {
    int32_t laps, highest;
    int8_t e2;
    int32_t flag;
  } cases[] = {
      {1, 2, 1, 1},                 // lap 2 of 3 counts as the last
      {0, 2, -4, 1}, {1, 2, 0, 0},  // no event
      {1, 1, 1, 0},                 // not the last lap
      {3, 2, 1, 0},                 // laps done: the lap count, 3, is no last lap
  };
  for (const Case& c : cases) {
    route_control(base).applied_node[kRacer] = -1;
    progress(base, kRacer).laps = c.laps;
    progress(base, kRacer).highest_lap = c.highest;
    state().node_flag = 0;
    events(0, 0, c.e2, 0);
    run();
    EXPECT_EQ(state().node_flag, c.flag) << c.laps << "," << c.highest << "," << int(c.e2);
  }
}

TEST_F(NodeEventsTest, ANodeOutsideTheRouteHasNoEvents) {
  const auto before = bytes(route_state_address(kRacer), 64);
  for (int16_t node : {int16_t{-1}, int16_t{512}}) {
    route(base, kRacer).current_node = node;
    run();
    EXPECT_EQ(route_control(base).applied_node[kRacer], node);
    EXPECT_EQ(race_draws_taken(base), 0u);
    EXPECT_EQ(bytes(route_state_address(kRacer), 64), before);
  }
}

// ---- Lane choice ----

class LaneChoiceTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x823E9434, 0.125f);  // T0, the first candidate
    put_f32(0x821CB124, -10.0f);  // racers counted within (-10, 20)
    put_f32(0x821E2778, 20.0f);
    put_f32(0x821CB16C, 0.0f);  // close up to 0: half-width 0.75
    put_f32(0x82200B94, 0.75f);
    put_f32(0x821CE7D4, 5.0f);  // near up to 5: half-width 1.5
    put_f32(0x82063DE0, 1.5f);
    put_f32(0x820BD90C, 0.5f);   // far: half-width 0.5; b = b - 0.5
    put_f32(0x821CE398, -1.0f);  // a = a + 1
    for (uint32_t i = 0; i < 4; ++i) {
      route(base, i).variant = 7;
      route_control(base).progress[i] = -100.0f;  // out of the window
    }
    route_control(base).progress[kRacer] = 50.0f;
  }
  // Racer j at `ahead` of racer 1 with its offset.
  void other(uint32_t j, float ahead, float offset) {
    route_control(base).progress[j] = 50.0f + ahead;
    route_control(base).lateral_offset[j] = offset;
  }
  float choose(float own) {
    route_control(base).lateral_offset[kRacer] = own;
    ctx.r3 = kRouteControl;
    ctx.r4 = kRacer;
    sub_8262F670(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(LaneChoiceTest, OnlyRacersOnTheSameRouteWithinTheWindowCount) {
  EXPECT_EQ(choose(0.0f), 0.125f);  // no racer within (DMIN, DMAX): T0
  other(0, -10.0f, 0.125f);         // on the window's edges: not counted
  other(2, 20.0f, 0.125f);
  EXPECT_EQ(choose(0.0f), 0.125f);
  other(3, 10.0f, 0.125f);  // counted, but on another route
  route(base, 3).variant = 8;
  EXPECT_EQ(choose(0.0f), 0.125f);
  route(base, 3).variant = 7;  // now it blocks T0 (far, 0.5 wide): b steps to its edge
  EXPECT_EQ(choose(0.0f), -0.375f);
}

TEST_F(LaneChoiceTest, HalfWidthsByDistanceAndTheEdgesAreClear) {
  struct Case {
    float ahead, centre, own, lane;
  } cases[] = {
      {0.0f, 0.875f, 5.0f, 0.125f},   // close, 0.75 wide: T0 exactly on its edge
      {0.0f, 0.25f, 5.0f, 1.125f},    // b (the tie) blocked at -0.375, a nearer: 1.125
      {-5.0f, 0.25f, 5.0f, 1.125f},   // behind counts the same
      {5.0f, 0.25f, 5.0f, 2.125f},    // near, 1.5 wide: b once, a twice
      {5.5f, 0.25f, 5.0f, -0.375f},   // far, 0.5 wide: b once
      {5.0f, 0.25f, -5.0f, -1.375f},  // the own offset below: b three times
  };
  for (const Case& c : cases) {
    other(0, c.ahead, c.centre);
    EXPECT_EQ(choose(c.own), c.lane) << c.ahead << "," << c.centre << "," << c.own;
  }
}

TEST_F(LaneChoiceTest, TheSearchGivesUpAfterSixtyFourMovesWithT0) {
  put_f32(0x823E9434, 0.0f);
  put_f32(0x820BD90C, 1.0f);
  other(0, 0.0f, 0.0f);
  for (float width : {64.0f, 65.0f}) {
    put_f32(0x82200B94, width);  // one close racer over (-width, width)
    // Only b moves, by -1: clear at b = -width, after `width` moves.
    EXPECT_EQ(choose(-1000.0f), width == 64.0f ? -64.0f : 0.0f) << width;
  }
  // Steps of 0 never clear a candidate.
  put_f32(0x820BD90C, 0.0f);
  put_f32(0x821CE398, 0.0f);
  put_f32(0x82200B94, 0.5f);
  EXPECT_EQ(choose(0.0f), 0.0f);
}

// ---- Heading vector ----

class HeadingVectorTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    place_scalar_sine_cosine(base);
  }
  Vec4 heading(float d, float angle) {
    ctx.f1 = d;
    ctx.f2 = angle;
    velra::game::engine::set_vreg(ctx, 1, {9.0f, 9.0f, 9.0f, 9.0f});
    sub_8262D768(ctx, base);
    return velra::game::engine::vreg(ctx, 1);
  }
};

TEST_F(HeadingVectorTest, TurnsTheDistanceAboutTheVerticalAxis) {
  EXPECT_EQ(heading(5.0f, 0.0f), (Vec4{0.0f, 0.0f, 5.0f, 0.0f}));
  for (float angle : {0.75f, static_cast<float>(kPi / 2), -2.5f}) {
    const Vec4 v = heading(2.0f, angle);
    EXPECT_NEAR(v[0], 2.0f * std::sin(angle), 1e-5f) << angle;
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_NEAR(v[2], 2.0f * std::cos(angle), 1e-5f) << angle;
    EXPECT_EQ(v[3], 0.0f);  // no result; left at Z
  }
}

}  // namespace
}  // namespace velra::test
