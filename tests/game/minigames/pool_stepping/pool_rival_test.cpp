// The rival: its hop decision, the lead-in of short hops and the hop results
// taken in the frame of the decision.
#include <gtest/gtest.h>

#include "minigames/pool_stepping/pool_fixture.h"

namespace velra::test {
namespace {

// The rival's interval with the draw kIntervalDraw of [0, 10): (10 + 8) x 100 / 120.
constexpr std::pair<uint32_t, uint32_t> kIntervalDraw{8, 10};
constexpr int32_t kInterval = 15;
constexpr uint32_t kFloatReactions = 0x82AE1DC0;

class PoolRivalTest : public PoolFixture {
 protected:
  void SetUp() override {
    PoolFixture::SetUp();
    one_motion_per_kind();
    state().versus = 1;
    state().goal = 8;
    // The rival's character is girl 4: speed 120, base chance 10 (threshold 20).
    put_u8(character_address(2) + 1, 7);
    put_u8(0x82BE4B58 + 7, 4);
    timing(120, 10);
  }
  void timing(uint8_t speed, uint8_t chance) {
    put_bytes(0x82AC0894 + 4 * 4, {10, 20, speed, chance});
  }
  PoolSideRecord& b() { return state().side_b; }
  void place(int32_t position) {
    b() = PoolSideRecord{};
    b().slot = kRivalSlot;
    b().character = character_address(2);
    b().pending_code = kNoPendingHop;
    b().reaction[0] = -1;
    b().reaction[1] = -1;
    b().position = position;
  }
  void rival_step() { sub_826979B8(ctx, base); }
};

// The decision: the goal next is a short hop, a gap next a long one, a gap
// after a float a short one; floats on both next positions (or a float
// before the last gap) leave it to the girl's chance: long below 10 +
// (speed - 100) / 2, always long for a speed below 100.
TEST_F(PoolRivalTest, HopDecision) {
  floats(state().course_b, {1, 2, 3, 5, 6});
  // Hops between floats have a variant, so the variant filter keeps them.
  motion(2, 2, 1, 0x102, 22);
  motion(3, 3, 1, 0x103, 23);
  struct Case {
    int32_t position, goal;
    uint8_t speed;
    int32_t draw;  // -1: no chance drawn
    uint32_t decision;
  };
  const Case cases[] = {
      {7, 8, 120, -1, 1}, {3, 8, 120, -1, 2}, {2, 8, 120, -1, 1}, {5, 8, 120, -1, 1},
      {6, 8, 120, -1, 2}, {1, 8, 120, 19, 2}, {1, 8, 120, 20, 1}, {5, 7, 120, 19, 2},
      {1, 8, 99, 99, 2},  {1, 8, 100, 9, 2},  {1, 8, 100, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << "/" << c.goal << "/" << int{c.speed});
    state().goal = c.goal;
    timing(c.speed, 10);
    place(c.position);
    b().variant = 3;
    std::vector<std::pair<uint32_t, uint32_t>> d;
    if (c.draw >= 0) d.push_back({static_cast<uint32_t>(c.draw), 100});
    d.push_back({0, 1});     // the resolution's motion
    d.push_back({50, 100});  // the reaction pick: none
    draws(d);
    ctx.r3 = kSideB;
    ctx.r4 = kCourseB;
    ctx.r5 = static_cast<uint32_t>(c.goal);
    sub_826953B8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.decision);
    EXPECT_EQ(b().window, c.decision == 2 ? 1 : 0);
    EXPECT_EQ(b().previous_variant, 3);
    EXPECT_EQ(draws_taken(), d.size());
  }
  // At the goal nothing is decided.
  place(8);
  b().result = kAtGoal;
  draws({});
  ctx.r3 = kSideB;
  ctx.r4 = kCourseB;
  ctx.r5 = 8;
  sub_826953B8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(draws_taken(), 0u);
}

// A short hop with a lead-in: the lead-in starts at once and moves the
// position, the hop motion follows once the lead-in has played 4 frames.
TEST_F(PoolRivalTest, ShortHopLeadIn) {
  floats(state().course_b, {1, 2, 3, 5, 6});
  put_u16(0x82AC0804 + 4 * 2, 0x102);  // third entry: hop 0x102 after lead-in 0x3333
  put_u16(0x82AC0804 + 4 * 2 + 2, 0x3333);
  place(2);
  // Take-off reaction of the hop code: 5 frames (variant 0), 9 at a landing.
  put_u16(kFloatReactions, 0x102);
  put_u32(kFloatReactions + 4, 5);
  put_u32(kFloatReactions + 8, 9);
  put_u16(kFloatReactions + 28, 0xFFFF);
  draws({{0, 1}, {50, 100}, kIntervalDraw});
  rival_step();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].character, 2u);
  EXPECT_EQ(started[0].code, 0x3333);
  EXPECT_EQ(b().position, 3);
  EXPECT_EQ(b().pending_code, 0x102);
  EXPECT_EQ(b().countdown, 22 + kInterval);
  // The take-off reaction of the hop (not of the lead-in) on the float left.
  const PoolCoursePosition& left = state().course_b[2];
  EXPECT_EQ(left.reaction_key, 0x102);
  EXPECT_EQ(left.phase, 1);
  EXPECT_EQ(left.reaction_length, 5);
  EXPECT_EQ(state().course_b[3].phase, 0);
  for (int frame = 2; frame <= 4; ++frame) rival_step();
  EXPECT_EQ(started.size(), 1u);
  rival_step();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].code, 0x102);
  EXPECT_EQ(b().code, 0x102);
  EXPECT_EQ(b().position, 3);
}

// Results in the frame of the decision: a long hop into open water falls in
// at once; reaching the goal alone sets the presentation flag and ends the
// timer's intervals.
TEST_F(PoolRivalTest, ResultsOfTheDecisionFrame) {
  struct Case {
    std::vector<int> floats;
    int32_t from, player_result;
    int32_t result, presentation, countdown;
  };
  const Case cases[] = {
      {{1, 4}, 1, kOnCourse, kFallenIn, 0, 30 + kInterval},  // gap at 2: long into open water at 3
      {{1, 2, 3}, 7, kOnCourse, kAtGoal, 1, 24},             // the goal next: a short hop onto it
      {{1, 2, 3}, 7, kAtGoal, kAtGoal, 0, 24},
  };
  for (const Case& c : cases) {
    for (auto& p : state().course_b) p.float_number = 0;
    int32_t n = 0;
    for (int p : c.floats) state().course_b[p].float_number = ++n;
    place(c.from);
    state().presentation = 0;
    state().side_a.result = c.player_result;
    draws({{0, 1}, {50, 100}, kIntervalDraw});
    rival_step();
    EXPECT_EQ(b().result, c.result);
    EXPECT_EQ(b().window, 0);
    EXPECT_EQ(state().presentation, c.presentation);
    EXPECT_EQ(b().countdown, c.countdown);
  }
}

// While the start gate runs the rival's timer stands.
TEST_F(PoolRivalTest, TimerWaitsForTheStartGate) {
  place(0);
  b().countdown = 9;
  state().start_gate = 5;
  rival_step();
  EXPECT_EQ(b().countdown, 9);
  state().start_gate = 0;
  rival_step();
  EXPECT_EQ(b().countdown, 8);
  state().versus = 0;
  rival_step();
  EXPECT_EQ(b().countdown, 8);
}

}  // namespace
}  // namespace velra::test
