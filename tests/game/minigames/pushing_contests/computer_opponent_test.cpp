// The computer opponent: reactions to the opponent's decided moves, the
// share choice with and without facing the opponent, the wait countdown and
// the follow-up push of a planned retreat.
#include <cmath>
#include <vector>

#include "contest_calls_fixture.h"
#include "minigames/pushing_contests/push_contest.h"
#include "minigames/volleyball/random_draws.h"

namespace velra::test {
namespace {

using namespace velra::game::push_contest;

constexpr uint32_t kEngineRandom = 0x83DC6870;
constexpr uint32_t kElapsed = 0x834271F0;
constexpr uint32_t kProfile = 0x82AC1BB8 + 28 * 4;  // girl 4
constexpr int32_t kPlanWait = 0, kPlanPush = 1, kPlanRetreatFollow = 2, kPlanRetreat = 3;
constexpr int32_t kPlanSide = 5;

uint32_t character(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }

struct Profile {
  uint32_t push, retreat, second_retreat, reaction, wait, on_3, on_4;
};

class PushContestComputerTest : public ContestCallsTest {
 protected:
  void SetUp() override {
    ContestCallsTest::SetUp();
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
    put_f32(0x823EB9AC, 0.0001f);  // angle units to radians
    put_f32(0x82064320, 3.0f);     // wrap bounds and period
    put_f32(0x823EB8E8, -3.0f);
    put_f32(0x821E0854, 6.0f);
    put_f32(0x823EC418, 0.5f);  // facing threshold
    // Contestant 1 is the computer, girl 4; contestant 0 the pad.
    put_u8(character(1) + 0, 1);
    put_u8(character(1) + 1, 2);
    put_u8(kGirlIndexTable + 2, 4);
    profile({30, 20, 10, 0, 40, 0, 0});
    // Move 5 may be cut from its fourth frame.
    put_u32(kMoveTable + 48 * 5 + 36, 4);
    me().move_id = 5;
    facing_difference(1000);  // 0.1 rad: facing the opponent
  }
  void profile(const Profile& p) {
    const uint32_t words[7] = {p.push, p.retreat, p.second_retreat, p.reaction, p.wait,
                               p.on_3, p.on_4};
    for (uint32_t i = 0; i < 7; ++i) put_u32(kProfile + 4 * i, words[i]);
  }
  // Contestant 0 faces `units` ahead of contestant 1.
  void facing_difference(uint32_t units, uint32_t from = 0) {
    put_u32(character(0) + 24, 0xABCD0000u | (from + units));
    put_u32(character(1) + 24, 0x12340000u | from);
  }
  // The next draws in [0, 100) give these values, in order.
  void draws(const std::vector<uint32_t>& values) {
    for (uint32_t i = 0; i < values.size(); ++i) {
      const auto y = static_cast<uint32_t>(((2 * uint64_t{values[i]} + 1) << 31) / 100);
      put_u32(kEngineRandom + 4 * i, untempered_word(y));
    }
    put_u32(kEngineRandom + 2496, kEngineRandom);
    put_u32(kEngineRandom + 2500, 600);
  }
  uint32_t draws_taken() const { return (u32(kEngineRandom + 2496) - kEngineRandom) / 4; }
  void run() {
    ctx.r3 = kPushContestState;
    sub_8269E930(ctx, base);
  }
  PushContestState& r() { return contest_state(base); }
  PushContestPlayer& me() { return r().players[1]; }
  PushContestPlayer& other() { return r().players[0]; }
  int32_t x_event() { return r().x_history[1][0]; }
  int32_t y_event() { return r().y_history[1][0]; }
  void elapsed(uint32_t i, int32_t frames) {
    put_u32(kElapsed + 288 * i, static_cast<uint32_t>(frames));
  }
};

TEST_F(PushContestComputerTest, ReactsOnlyOneFrameAfterADecidedMoveAndOnlyByItsChance) {
  struct Case {
    const char* name;
    uint32_t chance, draw;
    int32_t mode, state, frames;
    int32_t plan, x;  // contestant 1: forward is -1, back +1
  } const cases[] = {
      {"push answered by a retreat", 100, 99, 1, 1, 1, kPlanRetreat, 1},
      {"state 3 answered by a retreat to follow up", 100, 99, 1, 3, 1, kPlanRetreatFollow, 1},
      {"any other state answered by a push", 100, 99, 1, 2, 1, kPlanPush, -1},
      {"chance 0 never reacts", 0, 0, 1, 1, 1, kPlanSide, 0},
      {"the frame the move started", 100, 0, 1, 1, 0, kPlanSide, 0},
      {"two frames after", 100, 0, 1, 1, 2, kPlanSide, 0},
      {"a chained move", 100, 0, 3, 1, 1, kPlanSide, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile({0, 0, 0, c.chance, 40, 0, 0});
    me().cpu_plan = 9;
    r().x_history[1][0] = 0;
    r().y_history[1][0] = 0;
    other().mode = c.mode;
    other().action_state = c.state;
    elapsed(0, c.frames);
    draws({c.draw, 0});
    run();
    EXPECT_EQ(me().cpu_plan, c.plan);
    EXPECT_EQ(x_event(), c.x);
    // No reaction: the side step of a computer facing its opponent.
    EXPECT_EQ(y_event(), c.plan == kPlanSide ? -1 : 0);
    EXPECT_EQ(draws_taken(), c.plan == kPlanSide ? 2u : 1u);
  }
}

TEST_F(PushContestComputerTest, FacingTheOpponentSharesPickTheMoveAndOtherwiseASideStep) {
  struct Case {
    uint32_t share;
    int32_t plan, x, y;
  } const cases[] = {
      {29, kPlanPush, -1, 0},   {30, kPlanRetreatFollow, 1, 0}, {49, kPlanRetreatFollow, 1, 0},
      {50, kPlanRetreat, 1, 0}, {59, kPlanRetreat, 1, 0},       {60, kPlanSide, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    me().cpu_countdown = 7;
    r().x_history[1][0] = 0;
    r().y_history[1][0] = 0;
    draws({0, c.share});
    run();
    EXPECT_EQ(me().cpu_plan, c.plan);
    EXPECT_EQ(me().cpu_countdown, 0);
    EXPECT_EQ(x_event(), c.x);
    EXPECT_EQ(y_event(), c.y);
  }
}

TEST_F(PushContestComputerTest, SideStepGoesAgainstTheWrappedFacingDifference) {
  // 59000 units are 5.9 rad: wrapped to -0.1, so the opponent is faced and
  // the side step goes the other way than for +0.1.
  facing_difference(59000, 1000);
  draws({0, 99});
  run();
  EXPECT_EQ(me().cpu_plan, kPlanSide);
  EXPECT_EQ(y_event(), 1);
}

TEST_F(PushContestComputerTest, TurnedAwayItWaitsOutItsCountdownStillDrawingTwice) {
  facing_difference(10000);  // 1 rad
  me().cpu_countdown = 2;
  draws({0, 10, 0, 10});
  run();
  EXPECT_EQ(me().cpu_countdown, 1);
  EXPECT_EQ(x_event(), 0);
  EXPECT_EQ(draws_taken(), 2u);
  run();
  EXPECT_EQ(me().cpu_countdown, 0);
  EXPECT_EQ(draws_taken(), 4u);
  // Countdown out: a share past the three starts the wait again.
  draws({0, 60});
  me().cpu_plan = 3;
  run();
  EXPECT_EQ(me().cpu_plan, kPlanWait);
  EXPECT_EQ(me().cpu_countdown, 40);
  EXPECT_EQ(x_event(), 0);
  EXPECT_EQ(y_event(), 0);
}

TEST_F(PushContestComputerTest, TurnedAwayOwnStatesThreeAndFourMayForceARetreat) {
  facing_difference(10000);
  profile({30, 20, 10, 0, 40, 50, 50});
  struct Case {
    const char* name;
    int32_t state, frames;
    std::vector<uint32_t> draws;
    int32_t plan, x;
  } const cases[] = {
      // The forced retreat of state 3 is followed up at once within five frames.
      {"state 3 forced, followed up", 3, 4, {0, 0, 49}, kPlanRetreatFollow, -1},
      {"state 3 forced, too late to follow up", 3, 6, {0, 0, 49}, kPlanRetreatFollow, 1},
      {"state 3 not forced", 3, 6, {0, 0, 50}, kPlanPush, -1},
      {"state 4 forced", 4, 4, {0, 0, 49}, kPlanRetreat, 1},
      {"state 4 not forced", 4, 4, {0, 0, 50}, kPlanPush, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me().action_state = c.state;
    put_u32(kMoveTable + 48 * 5 + 36, 4);
    elapsed(1, c.frames);
    r().x_history[1][0] = 0;
    draws(c.draws);
    run();
    EXPECT_EQ(me().cpu_plan, c.plan);
    EXPECT_EQ(x_event(), c.x);
    EXPECT_EQ(draws_taken(), 3u);
  }
}

TEST_F(PushContestComputerTest, BusyMovesOnlyGetTheFollowUpOfAPlannedRetreat) {
  me().action_state = 3;
  put_u8(character(1) + 56, 1);  // busy: no decision
  struct Case {
    int32_t plan, frames, x;
  } const cases[] = {{kPlanRetreatFollow, 5, -1}, {kPlanRetreatFollow, 6, 0}, {kPlanRetreat, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    me().cpu_plan = c.plan;
    elapsed(1, c.frames);
    r().x_history[1][0] = 0;
    draws({});
    run();
    EXPECT_EQ(x_event(), c.x);
    EXPECT_EQ(draws_taken(), 0u);
  }
  // A cancel frame of 0 never opens the decision, whatever the frames.
  put_u8(character(1) + 56, 0);
  put_u32(kMoveTable + 48 * 5 + 36, 0);
  me().cpu_plan = kPlanRetreat;
  elapsed(1, 100);
  run();
  EXPECT_EQ(draws_taken(), 0u);
}

TEST_F(PushContestComputerTest, PadContestantsAndFinishedBoutsAreLeftAlone) {
  // Contestant 0 as a computer too, pushing forward (+1) on its side.
  put_u8(character(0) + 0, 1);
  put_u8(character(0) + 1, 2);
  profile({100, 0, 0, 0, 40, 0, 0});
  draws({0, 0, 0, 0});
  run();
  EXPECT_EQ(r().x_history[0][0], 1);
  EXPECT_EQ(r().x_history[1][0], -1);
  // Somebody out: nothing at all.
  r().x_history[0][0] = 0;
  r().x_history[1][0] = 0;
  r().out = 1;
  draws({0, 0, 0, 0});
  run();
  EXPECT_EQ(draws_taken(), 0u);
  EXPECT_EQ(r().x_history[0][0], 0);
  // The pad contestant alone: nothing drawn for it.
  r().out = 0;
  put_u8(character(1) + 0, 0);
  put_u8(character(0) + 0, 0);
  run();
  EXPECT_EQ(draws_taken(), 0u);
}

}  // namespace
}  // namespace velra::test
