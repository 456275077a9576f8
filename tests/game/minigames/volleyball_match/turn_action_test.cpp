// Turn action of a volleyball player: the quarter-turn pick, the shift of
// the facing word and the per-frame step of the turn motions.
#include "game_test.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTurnMotions = 0x82AE2FD8;

class TurnActionTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    // Serve phase: player 1 of side word 0 wants to face +0x4000.
    kMatchPhase(base) = 2;
    for (uint32_t q = 0; q < 4; ++q) {
      put_u16(kTurnMotions + 2 * q, 820 + q);
      timing(820 + q).fixed_length = 9;  // ten frames
    }
  }
  PlayerSnapshot& snapshot(uint32_t p) {
    return guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  }
  void run(uint32_t p) {
    ctx.r3 = p;
    sub_8268D840(ctx, base);
  }
  // Player 1 starts motion 817 facing so that the desired facing is e ahead.
  CharacterState& turn_start(int32_t e) {
    CharacterState& cs = playing(1, 817, 7);
    snapshot(1).motion = 0;
    cs.facing = 0x50000 + static_cast<uint32_t>(0x4000 - e);
    move_target(base, 1).turn_step = 0x5555;
    return cs;
  }
};

TEST_F(TurnActionTest, QuarterTurnsAndStepOfTheTurnPlan) {
  struct Case {
    int32_t e;   // desired facing minus facing
    uint32_t q;  // quarter turns taken off the facing word
    int32_t step;
  };
  // The step spreads (desired - shifted facing) as a signed 16-bit value
  // over ten frames, truncated toward zero.
  const Case cases[] = {
      {0x100, 0, 25},
      {-0x105, 0, -26},
      {0x238E, 0, 0x238E / 10},               // dead zone 0x38E: d = 0x2000
      {0x238F, 3, (0x238F - 0x4000) / 10},    //   d = 0x2001
      {-0x238E, 1, (-0x238E + 0x4000) / 10},  //   d = -0x2000
      {-0x238D, 0, -0x238D / 10},
      {0x638E, 3, (0x638E - 0x4000) / 10},  // d = 0x6000
      {0x638F, 2, (0x638F - 0x8000) / 10},
      {-0x638D, 1, (-0x638D + 0x4000) / 10},  // d = -0x5FFF
      {-0x638E, 2, (-0x638E + 0x8000) / 10},  // d = -0x6000
      {-0x638F, 2, (-0x638F + 0x8000) / 10},
      {0x8000, 2, 0},  // a half turn counts as positive
  };
  for (const Case& c : cases) {
    CharacterState& cs = turn_start(c.e);
    const uint32_t before = cs.facing;
    run(1);
    EXPECT_EQ(move_target(base, 1).facing.get(), 0x4000u) << c.e;
    EXPECT_EQ(cs.action.get(), 820 + c.q) << c.e;
    EXPECT_EQ(cs.queued.get(), kNoAction) << c.e;
    EXPECT_EQ(move_target(base, 1).turn_step.get(), c.step) << c.e;
    // The first step is taken in the same frame.
    EXPECT_EQ(cs.facing.get(), before - c.q * 0x4000 + static_cast<uint32_t>(c.step)) << c.e;
  }
}

TEST_F(TurnActionTest, NoTurnMotionOrNoFramesGiveNoStep) {
  put_u16(kTurnMotions, kNoAction);
  CharacterState& cs = turn_start(0x100);
  const uint32_t before = cs.facing;
  run(1);
  EXPECT_EQ(cs.action.get(), 817);
  EXPECT_EQ(cs.queued.get(), kNoAction);
  EXPECT_EQ(move_target(base, 1).turn_step.get(), 0);
  EXPECT_EQ(cs.facing.get(), before);

  put_u16(kTurnMotions, 820);
  timing(820).fixed_length = 0;  // a length of 0 + 0 + 0 frames
  turn_start(0x100);
  run(1);
  EXPECT_EQ(cs.action.get(), 820);
  EXPECT_EQ(move_target(base, 1).turn_step.get(), 0);
}

TEST_F(TurnActionTest, LaterFramesOnlyStep) {
  struct Case {
    uint16_t motion, previous;
    uint32_t after;
  };
  const Case cases[] = {
      {817, 817, 0x10000 - 30},  // 817 going on: no new plan
      {837, 0, 0x10000 - 30},   {830, 830, 0x10000 - 30}, {816, 0, 0x10000}, {838, 0, 0x10000},
  };
  for (const Case& c : cases) {
    CharacterState& cs = playing(1, c.motion, 7);
    snapshot(1).motion = c.previous;
    cs.facing = 0x10000;
    cs.queued = 0x1234;
    move_target(base, 1).turn_step = -30;
    move_target(base, 1).facing = 0x777;
    run(1);
    EXPECT_FALSE(started(1));
    EXPECT_EQ(cs.facing.get(), c.after) << c.motion;
    EXPECT_EQ(cs.queued.get(), 0x1234) << c.motion;
    EXPECT_EQ(move_target(base, 1).facing.get(), 0x777u) << c.motion;
  }
}

}  // namespace
}  // namespace velra::test
