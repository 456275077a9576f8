// The countdown waits: the wait modes of the opcode 10 and 12 routines, the
// facing blend of mode 4, the team step of opcode 10 and the one mode of
// opcode 14 with its turn pick.
#include "volleyball_decision_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kP = 2;
constexpr uint16_t kChosen = 600, kAlternative = 471;  // 471 keeps `delay10`
constexpr uint32_t kPlanActions = 0x82B1D680;
constexpr uint32_t kBallTurns = 0x82AE2F98;

using Routine = void (*)(PPCContext&, uint8_t*);

class VolleyballCountdownWaitsTest : public VolleyballDecisionFixture {
 protected:
  void SetUp() override {
    VolleyballDecisionFixture::SetUp();
    s(kP).chosen = kChosen;
    s(kP).alternative = kAlternative;
    s(kP).aim_point = {1.0f, 2.0f, 3.0f};
    s(kP).aim_frames = 77;
  }
  void wait(uint32_t mode, uint16_t d12, uint16_t d10) {
    s(kP).wait_mode = mode;
    rec(kP).delay12 = d12;
    rec(kP).delay10 = d10;
    cs(kP).queued = kNoAction;
    rec(kP).aim_given = 0;
  }
  void step(Routine routine) {
    ctx.r3 = kP;
    routine(ctx, base);
  }
  bool aimed() {
    return rec(kP).aim_given == 1 && cs(kP).aim_frames.get() == 77 &&
           cs(kP).aim_point.z.get() == 3.0f;
  }
};

TEST_F(VolleyballCountdownWaitsTest, ModesZeroAndOneQueueTheAlternativeWhileDelay10Runs) {
  for (const Routine routine : {sub_826797F0, sub_82679A30}) {
    for (const uint32_t mode : {0u, 1u}) {
      wait(mode, 1, 5);
      step(routine);
      EXPECT_EQ(cs(kP).queued.get(), kAlternative) << mode;
      EXPECT_EQ(rec(kP).delay10.get(), 5);
      for (int i = 1; i <= 5; ++i) {
        step(routine);
        EXPECT_EQ(rec(kP).delay10.get(), 5 - i);
        EXPECT_EQ(cs(kP).queued.get(), i < 5 ? kAlternative : kChosen) << mode << " " << i;
      }
      EXPECT_FALSE(aimed());
      // With no `delay10` the run-out of `delay12` queues the chosen action.
      wait(mode, 1, 0);
      step(routine);
      EXPECT_EQ(cs(kP).queued.get(), kChosen);
    }
  }
}

TEST_F(VolleyballCountdownWaitsTest, ModeTwoOnlyCountsDelay12) {
  for (const Routine routine : {sub_826797F0, sub_82679A30}) {
    wait(2, 2, 3);
    for (int i = 0; i < 4; ++i) step(routine);
    EXPECT_EQ(rec(kP).delay12.get(), 0);
    EXPECT_EQ(rec(kP).delay10.get(), 3);
    EXPECT_EQ(cs(kP).queued.get(), kNoAction);
  }
}

TEST_F(VolleyballCountdownWaitsTest, ModeThreeQueuesAndAimsWhenDelay10RunsOut) {
  wait(3, 4, 2);
  step(sub_826797F0);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);
  EXPECT_EQ(rec(kP).delay12.get(), 4);
  step(sub_826797F0);
  EXPECT_EQ(cs(kP).queued.get(), kChosen);
  EXPECT_TRUE(aimed());
  EXPECT_EQ(cs(kP).aim, 0);
  EXPECT_EQ(cs(kP).aim_point.x.get(), 1.0f);
  // Then `delay12` counts down as in mode 2.
  cs(kP).queued = kNoAction;
  step(sub_826797F0);
  EXPECT_EQ(rec(kP).delay12.get(), 3);
  EXPECT_EQ(cs(kP).queued.get(), kNoAction);

  // Opcode 12 first stands the player facing the target point.
  // The player's planned contact point lies at angle 0x2345.
  answer = [&](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == 0x826785B0) c.r3 = 0;  // no turned variant
  };
  rec(kP).target.z = cs(kP).position.z - 1.0f;
  aim_angle(kP, kPlayerRecords + 92 * kP + 76, 0x2345);
  // The stand position renews the aim word from the action's contact frames
  // (and the aim point) before the aim is handed over.
  timing(kChosen).contact_frames = 33;
  wait(3, 4, 1);
  target(kP).facing = 0;
  step(sub_82679A30);
  EXPECT_EQ(target(kP).facing.get(), 0x2345u);
  EXPECT_EQ(cs(kP).queued.get(), kChosen);
  EXPECT_EQ(cs(kP).aim_frames.get(), 33);
  EXPECT_EQ(rec(kP).aim_given, 1);
}

TEST_F(VolleyballCountdownWaitsTest, ModeFourBlendsTheFacingTheShortWayThenQueues) {
  // A difference of 0x9000 is -0x7000 the short way: -0x1C00 on each of four frames.
  struct Case {
    uint32_t facing, target;
    uint16_t blend;
    std::vector<uint32_t> facings;
  };
  const Case cases[] = {
      {0x1000, 0xA000, 4, {0xFFFFF400, 0xFFFFD800, 0xFFFFBC00, 0xFFFFA000}},
      {0x00020000, 0x00000100, 3, {0x00020055, 0x000200AA, 0x00020100}},
      {0x00020000, 0x0001FF00, 3, {0x0001FFAB, 0x0001FF56, 0x0001FF00}},  // toward zero
      {0, 0x8000, 2, {0x4000, 0x8000}},  // exactly half a turn goes the positive way
  };
  for (const Case& c : cases) {
    for (const uint16_t d10 : {uint16_t{0}, uint16_t{6}}) {
      wait(4, 9, d10);
      rec(kP).blend14 = c.blend;
      cs(kP).facing = c.facing;
      s(kP).target_facing = c.target;
      for (size_t i = 0; i < c.facings.size(); ++i) {
        step(sub_82679A30);
        EXPECT_EQ(cs(kP).facing.get(), c.facings[i]) << std::hex << c.target << " " << i;
        const bool last = i + 1 == c.facings.size();
        const uint16_t queued = !last ? kNoAction : d10 != 0 ? kAlternative : kChosen;
        EXPECT_EQ(cs(kP).queued.get(), queued) << std::hex << c.target << " " << i;
      }
      EXPECT_EQ(aimed(), d10 == 0);
      EXPECT_EQ(rec(kP).delay12.get(), 9);
      EXPECT_EQ(rec(kP).delay10.get(), d10);
    }
  }
  // Without a blend, `delay10` runs out into the chosen action with the aim.
  wait(4, 9, 1);
  step(sub_82679A30);
  EXPECT_EQ(cs(kP).queued.get(), kChosen);
  EXPECT_TRUE(aimed());
  // Mode 4 of opcode 10 and modes above 4 do nothing.
  const std::pair<Routine, uint32_t> idle[] = {
      {sub_826797F0, 4}, {sub_826797F0, 5}, {sub_82679A30, 5}, {sub_82679A30, 0x10000}};
  for (const auto& [routine, mode] : idle) {
    wait(mode, 1, 1);
    rec(kP).blend14 = 2;
    step(routine);
    EXPECT_EQ(rec(kP).delay12.get(), 1) << mode;
    EXPECT_EQ(rec(kP).blend14.get(), 2) << mode;
    EXPECT_EQ(cs(kP).queued.get(), kNoAction) << mode;
  }
}

TEST_F(VolleyballCountdownWaitsTest, TeamStepReplacesTheQueuedActionByItsPlanPair) {
  constexpr uint16_t a = 650;
  put_u16(kPlanActions + 4 * 5, 651);  // neighbours of the pair never match
  put_u16(kPlanActions + 4 * 5 + 2, 900);
  put_u16(kPlanActions + 4 * 6, a);
  put_u16(kPlanActions + 4 * 6 + 2, 901);
  put_u16(kPlanActions + 4 * 9, a);
  put_u16(kPlanActions + 4 * 9 + 2, 902);
  put_u16(kPlanActions + 4 * 69, 660);
  put_u16(kPlanActions + 4 * 69 + 2, 903);
  put_u16(kPlanActions + 4 * 70, 661);  // past the list
  put_u16(kPlanActions + 4 * 70 + 2, 904);
  for (const uint16_t q : {a, uint16_t{660}, uint16_t{661}}) timing(q).contact_mark = 1;
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);  // player 2's team 0
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  const auto in_force = [&] {
    team.request = 2;
    team.touches = 0;
    tactic.active = 1;
  };
  struct Case {
    std::function<void()> change;
    uint16_t queued, result;
  };
  const Case cases[] = {
      {[] {}, a, 901},
      {[] {}, 660, 903},
      {[] {}, 661, 661},
      {[] {}, 652, 652},  // no pair; its timing has no mark either
      {[&] { team.request = 1; }, a, a},
      {[&] { team.touches = 1; }, a, a},
      {[&] { tactic.active = 0; }, a, a},
      {[&] { timing(a).contact_mark = 0; }, a, a},
      {[] {}, kNoAction, kNoAction},
  };
  for (const Case& c : cases) {
    in_force();
    timing(a).contact_mark = 1;
    c.change();
    wait(7, 0, 0);
    cs(kP).queued = c.queued;
    step(sub_826797F0);
    EXPECT_EQ(cs(kP).queued.get(), c.result) << c.queued;
  }
  // The step follows the mode: a chosen action queued in the same call is
  // replaced at once; the wait of opcode 12 has no team step.
  in_force();
  s(kP).chosen = a;
  wait(0, 1, 0);
  step(sub_826797F0);
  EXPECT_EQ(cs(kP).queued.get(), 901);
  wait(0, 1, 0);
  step(sub_82679A30);
  EXPECT_EQ(cs(kP).queued.get(), a);
}

TEST_F(VolleyballCountdownWaitsTest, OpcodeFourteenTurnsWhileDelay12RunsThenQueues) {
  for (uint16_t i = 0; i < 8; ++i) put_u16(kBallTurns + 2 * i, 700 + i);
  aim_facing(kP, 0x9000);
  // From facing 0x1000 the target 0x8000 away, past a dead zone of 910, is
  // sector 4, whose action turns by four eighths back (0x8000).
  wait(2, 3, 1);
  cs(kP).facing = 0x1000;
  step(sub_82679D28);
  EXPECT_EQ(cs(kP).queued.get(), 704);
  EXPECT_EQ(s(kP).second_alternative.get(), 704);
  EXPECT_EQ(cs(kP).facing.get(), 0x9000u);
  EXPECT_EQ(rec(kP).delay10.get(), 0);
  for (int i = 1; i <= 3; ++i) {
    step(sub_82679D28);
    EXPECT_EQ(rec(kP).delay12.get(), 3 - i);
    EXPECT_EQ(cs(kP).queued.get(), i < 3 ? 704 : kChosen) << i;
  }
  EXPECT_FALSE(aimed());
  // No `delay12` left when `delay10` runs out: the chosen action at once.
  wait(2, 0, 1);
  step(sub_82679D28);
  EXPECT_EQ(cs(kP).queued.get(), kChosen);
  // Counters at 0 stay at 0 and nothing is queued, in every routine.
  for (const Routine routine : {sub_826797F0, sub_82679A30, sub_82679D28}) {
    for (const uint32_t mode : {0u, 2u, 3u, 4u}) {
      wait(mode, 0, 0);
      step(routine);
      EXPECT_EQ(rec(kP).delay12.get(), 0);
      EXPECT_EQ(rec(kP).delay10.get(), 0);
      EXPECT_EQ(cs(kP).queued.get(), kNoAction) << mode;
    }
  }
}

}  // namespace
}  // namespace velra::test
