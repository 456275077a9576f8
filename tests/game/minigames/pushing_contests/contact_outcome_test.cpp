// Contact outcome: the two outcome tables by the defender's state and mode,
// the edge test that turns outcomes 1 to 3 into a push-off, and the reach-out
// distance the edge test keeps for the defender.
#include <cmath>

#include "contact_fixture.h"

namespace velra::test {
namespace {

constexpr float kUnset = -7.25f;

class PushContestOutcomeTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    edge_limits();
    // Code 1 and 3 pass at a reach of 8, code 2 and the others do not.
    thresholds(7.5f, 8.25f, 7.9f, 8.5f);
    // Defender 1 stands 10 out along z, the attacker between her and the
    // centre; her nearer body point reaches 8 out over the ground (its
    // height of 3 does not count), the farther one 9.
    character_at(1, 0.0f, 10.0f);
    character_at(0, 0.0f, 5.0f);
    joint_at(1, kJointSupportA, {0.0f, 3.0f, 8.0f, 1.0f});
    joint_at(1, kJointSupportB, {0.0f, 0.0f, 9.0f, 1.0f});
    player(1).fall_height = kUnset;
    player(0).fall_height = kUnset;
  }
  int32_t outcome(uint32_t attacker, uint32_t flag) {
    ctx.r3 = kPushContestState;
    ctx.r4 = attacker;
    ctx.r5 = flag;
    sub_8269D550(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t edge(uint32_t defender, uint32_t attacker, int32_t code) {
    ctx.r3 = kPushContestState;
    ctx.r4 = defender;
    ctx.r5 = attacker;
    ctx.r6 = static_cast<uint32_t>(code);
    sub_8269ED40(ctx, base);
    return guest::r32(ctx.r3);
  }
  void states(int32_t attack, int32_t defend, int32_t mode, uint32_t attacker = 0) {
    player(attacker).action_state = attack;
    player(1 - attacker).action_state = defend;
    player(1 - attacker).mode = mode;
  }
};

TEST_F(PushContestOutcomeTest, AttackersOutsideStatesOneAndTwoGetNothing) {
  put_f32(kThresholdOther, 0.0f);  // the edge test would pass for any code
  for (int32_t attack : {0, 3, 4, 5})
    for (int32_t defend = 0; defend < 6; ++defend)
      for (int32_t mode = 0; mode < 4; ++mode) {
        states(attack, defend, mode);
        EXPECT_EQ(outcome(0, 1), 0) << attack << " " << defend << " " << mode;
      }
}

TEST_F(PushContestOutcomeTest, TablesGoByDefenderStateRowsAndModeColumns) {
  struct Case {
    int32_t attack, defend, mode, code;
  };
  // State 1 mode 3 against state 3 mode 1 tells rows from columns; the one 0
  // inside the tables; state 4 mode 3 is the only 3 (4) in the last column.
  const Case cases[] = {{1, 1, 3, 1}, {1, 3, 1, 3}, {1, 3, 2, 0}, {1, 4, 3, 3}, {1, 5, 2, 1},
                        {2, 0, 1, 2}, {2, 3, 2, 4}, {2, 3, 3, 2}, {2, 4, 3, 4}, {2, 5, 1, 2}};
  for (const Case& c : cases) {
    states(c.attack, c.defend, c.mode);
    EXPECT_EQ(outcome(0, 0), c.code) << c.attack << " " << c.defend << " " << c.mode;
    // Attacker 1 reads contestant 0's state and mode.
    states(c.attack, c.defend, c.mode, 1);
    EXPECT_EQ(outcome(1, 0), c.code) << "attacker 1";
  }
}

TEST_F(PushContestOutcomeTest, StateOrModeOutsideTheTablesGivesNothing) {
  states(2, 6, 1);
  EXPECT_EQ(outcome(0, 0), 0);
  states(2, 1, 4);
  EXPECT_EQ(outcome(0, 0), 0);
  states(2, -1, 1);
  EXPECT_EQ(outcome(0, 0), 0);
}

TEST_F(PushContestOutcomeTest, FlagZeroLeavesTheReachOutDistance) {
  states(1, 1, 1);
  EXPECT_EQ(outcome(0, 0), 3);
  EXPECT_EQ(player(1).fall_height.get(), kUnset);
  EXPECT_EQ(outcome(0, 1), 5);
  EXPECT_EQ(player(1).fall_height.get(), 8.0f);
  EXPECT_EQ(player(0).fall_height.get(), kUnset);
}

TEST_F(PushContestOutcomeTest, EdgeTestPushesOffOnlyOutcomesOneToThree) {
  struct Case {
    int32_t attack, defend, mode, code;
  };
  // Thresholds: code 1 and 3 pass, code 2 does not; 4 never turns into 5,
  // even with its threshold passed.
  put_f32(kThresholdOther, 7.0f);
  const Case cases[] = {{1, 0, 0, 5}, {2, 0, 0, 2}, {1, 1, 1, 5}, {2, 1, 1, 4}, {1, 3, 2, 0}};
  for (const Case& c : cases) {
    states(c.attack, c.defend, c.mode);
    EXPECT_EQ(outcome(0, 1), c.code) << c.attack << " " << c.defend << " " << c.mode;
  }
}

TEST_F(PushContestOutcomeTest, EdgeThresholdByCode) {
  EXPECT_EQ(edge(1, 0, 1), 1u);
  EXPECT_EQ(edge(1, 0, 2), 0u);
  EXPECT_EQ(edge(1, 0, 3), 1u);
  EXPECT_EQ(edge(1, 0, 4), 0u);
  put_f32(kThresholdOther, 7.75f);
  EXPECT_EQ(edge(1, 0, 0), 1u);
  EXPECT_EQ(edge(1, 0, 5), 1u);
  // The threshold itself is not beyond it.
  put_f32(kThresholdOther, 8.0f);
  EXPECT_EQ(edge(1, 0, 4), 0u);
}

TEST_F(PushContestOutcomeTest, DefenderNearTheCentreIsNeverPushedOff) {
  character_at(1, 0.0f, 3.5f);
  character_at(0, 0.0f, 0.0f);
  EXPECT_EQ(edge(1, 0, 1), 0u);
  EXPECT_EQ(player(1).fall_height.get(), 8.0f);
  // Exactly the smallest distance is tested further.
  character_at(1, 0.0f, 4.0f);
  EXPECT_EQ(edge(1, 0, 1), 1u);
}

TEST_F(PushContestOutcomeTest, PushAcrossTheCentreLineIsNoPushOff) {
  // Attacker beside the defender: the push runs a quarter turn off the
  // centre-to-defender line, beyond the limit of 1.
  character_at(0, -10.0f, 10.0f);
  EXPECT_EQ(edge(1, 0, 1), 0u);
  EXPECT_EQ(player(1).fall_height.get(), 8.0f);
}

TEST_F(PushContestOutcomeTest, SlantedPushBlendsTowardTheFartherPoint) {
  // Pushed at 45 degrees: reach = |(1 - d) * 8 + d * 9| over the ground with
  // d = pi / 4, which passes the other codes' threshold that 8 does not.
  character_at(0, -5.0f, 5.0f);
  const float d = std::atan2(5.0f, 5.0f);
  EXPECT_EQ(edge(1, 0, 0), 1u);
  EXPECT_NEAR(player(1).fall_height.get(), (1.0f - d) * 8.0f + d * 9.0f, 1e-5);
  // The nearer point is the second one when it is nearer.
  joint_at(1, kJointSupportB, {0.0f, 0.0f, 7.0f, 1.0f});
  EXPECT_EQ(edge(1, 0, 0), 0u);
  EXPECT_NEAR(player(1).fall_height.get(), (1.0f - d) * 7.0f + d * 8.0f, 1e-5);
}

TEST_F(PushContestOutcomeTest, OwnEdgeTestOnlyRefreshesTheReach) {
  // Standing in the centre and pushed by herself: no centre or angle test.
  character_at(1, 0.0f, 0.0f);
  put_f32(kThresholdOther, 7.75f);
  EXPECT_EQ(edge(1, 1, 0), 1u);
  EXPECT_EQ(player(1).fall_height.get(), 8.0f);
  // Measured from the platform centre and the base position.
  contest().platform_centre = {0.0f, 5.0f, 2.0f, 0.0f};
  player(1).joint_base = {0.0f, 0.0f, 1.0f, 0.0f};
  edge(1, 1, 0);
  EXPECT_NEAR(player(1).fall_height.get(), 7.0f, 1e-5);
}

}  // namespace
}  // namespace velra::test
