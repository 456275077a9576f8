// Exchange resolution: single and simultaneous exchanges, the precedence and
// weight rules, the bout result, reactions, follow-ups, the platform kick,
// and the impact, reaction and posture helpers.
#include <cmath>
#include <numbers>

#include "contact_fixture.h"
#include "minigames/pushing_contests/exchange_rules.h"

namespace velra::test {
namespace {

constexpr uint32_t kImpacts = 0x821CB0B4;
constexpr uint32_t kWeights = 0x82AC0704;
// Posture.
constexpr uint32_t kMix = 0x820BD90C, kGain = 0x8228B9B0;
constexpr uint32_t kBack = 0x821CB0F0, kForward = 0x821CB0F4;
constexpr float kUnset = -7.25f;

class PushContestExchangeTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    const float impacts[] = {1.0f, 2.0f, 4.0f, 8.0f};
    for (uint32_t k = 0; k < 4; ++k) put_f32(kImpacts + 4 * k, impacts[k]);
    edge_limits();
    // Only an outcome 1 can become a push-off.
    thresholds(7.5f, 100.0f, 100.0f, 100.0f);
    put_f32(kMix, 0.5f);
    put_f32(kGain, 1.0f);
    put_f32(kBack, -100.0f);
    put_f32(kForward, 100.0f);
    // Girls 3 and 5 for characters 0 and 1.
    put_u8(character_address(0) + kCharacterCode, 20);
    put_u8(character_address(1) + kCharacterCode, 21);
    put_u8(kGirlIndexTable + 20, 3);
    put_u8(kGirlIndexTable + 21, 5);
    // A group draw answers 100 + the group.
    answer = [](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kGroupMember) c.r3 = 100 + guest::r32(c.r5);
    };
    edge_out(0);
    contest().heave_velocity = 0.5f;
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).fall_height = kUnset;
      player(i).move_id = 7 + i;
      player(i).braced = 1;
      player(i).cpu_plan = 3;
      player(i).cpu_countdown = 9;
    }
    move_word(7, kMoveFollowUp, 90);
    move_word(8, kMoveFollowUp, 90);
  }
  // Contestant i stands 10 out, her body 8 out, with the other one between
  // her and the centre: an outcome 1 against her becomes a push-off.
  void edge_out(uint32_t i) {
    character_at(i, 0.0f, 10.0f);
    character_at(1 - i, 0.0f, 5.0f);
    joint_at(i, kJointSupportA, {0.0f, 0.0f, 8.0f, 0.0f});
    joint_at(i, kJointSupportB, {0.0f, 0.0f, 9.0f, 0.0f});
    joint_at(1 - i, kJointSupportA, {0.0f, 0.0f, 0.0f, 0.0f});
    joint_at(1 - i, kJointSupportB, {0.0f, 0.0f, 0.0f, 0.0f});
  }
  void states(int32_t s0, int32_t m0, int32_t s1, int32_t m1) {
    player(0).action_state = s0;
    player(0).mode = m0;
    player(1).action_state = s1;
    player(1).mode = m1;
  }
  void hits(int32_t h0, int32_t h1) {
    player(0).landed_hit = h0;
    player(1).landed_hit = h1;
  }
  void resolve() {
    ctx.r3 = kPushContestState;
    sub_8269CBD0(ctx, base);
  }
  // (contestant, move) of every move start.
  std::vector<std::pair<uint32_t, uint32_t>> starts() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : calls_of(kStartMove)) {
      EXPECT_EQ(c.r6, 0u);
      out.emplace_back(c.r4, c.r5);
    }
    return out;
  }
  using Starts = std::vector<std::pair<uint32_t, uint32_t>>;
};

TEST_F(PushContestExchangeTest, SingleExchangeByOutcome) {
  struct Case {
    const char* what;
    uint32_t attacker;
    int32_t s0, m0, s1, m1;
    int32_t out, fall;
    float heave;
    uint32_t sequence;  // 0 none
  };
  const Case cases[] = {
      {"code 1", 0, 1, 0, 0, 0, 0, 0, 1.5f, 0},
      {"code 2", 0, 2, 0, 0, 0, 0, 0, 2.5f, 0},
      {"code 3", 0, 1, 0, 1, 1, 0, 0, 4.5f, 206},
      {"code 4", 0, 2, 0, 1, 1, 2, 1, 8.5f, 210},
      {"code 5", 0, 1, 0, 0, 0, 2, 0, 4.5f, 0},
      {"code 4 of contestant 1", 1, 1, 1, 2, 0, 1, 1, 8.5f, 0},
      {"code 3 of contestant 1", 1, 1, 1, 1, 0, 0, 0, 4.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    contest().out = 0;
    contest().outcome_four = 0;
    contest().heave_velocity = 0.5f;
    const uint32_t d = 1 - c.attacker;
    // Only the push-off has the defender at the edge.
    edge_out(c.out != 0 && c.fall == 0 ? d : c.attacker);
    states(c.s0, c.m0, c.s1, c.m1);
    hits(c.attacker == 0, c.attacker == 1);
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).braced = 1;
      player(i).cpu_plan = 3;
      player(i).cpu_countdown = 9;
    }
    resolve();
    EXPECT_EQ(contest().out.get(), c.out);
    EXPECT_EQ(contest().outcome_four.get(), c.fall);
    EXPECT_EQ(contest().heave_velocity.get(), c.heave);
    const auto sequences = calls_of(kSequence);
    if (c.sequence == 0) {
      EXPECT_TRUE(sequences.empty());
    } else {
      ASSERT_EQ(sequences.size(), 1u);
      const ContactCall& s = sequences[0];
      EXPECT_EQ(s.r4, c.sequence);
      EXPECT_EQ(s.r3 | s.r5 | s.r7 | s.r8, 0u);
      EXPECT_EQ(s.r6, 1u);
    }
    const auto sounds = calls_of(kMoveSound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].r4, c.attacker);
    EXPECT_EQ(sounds[0].r5, static_cast<uint32_t>(c.attacker == 0 ? c.s0 : c.s1));
    EXPECT_EQ(player(c.attacker).landed_hit.get(), 0);
    // The defender's brace and plans are dropped, and she staggers.
    EXPECT_EQ(player(d).braced.get(), 0);
    EXPECT_EQ(player(d).cpu_plan.get() | player(d).cpu_countdown.get(), 0);
    EXPECT_EQ(player(d).turn_step.get(), 2730);
    EXPECT_EQ(player(c.attacker).braced.get(), 1);
    EXPECT_EQ(player(c.attacker).cpu_plan.get(), 3);
    player(d).turn_step = 0;
  }
}

TEST_F(PushContestExchangeTest, SingleExchangeStartsFollowUpAndReaction) {
  struct Case {
    uint32_t follow_up;
    Starts started;
  };
  // Outcome 3 (class 0): the defender reacts from group 43.
  const Case cases[] = {
      {12, {{0, 112}, {1, 143}}},  // a group: one of its members
      {90, {{0, 90}, {1, 143}}},   // a move id as it stands
      {0xFFFF, {{1, 143}}},        // no follow-up: the attacker starts nothing
  };
  for (const Case& c : cases) {
    calls.clear();
    move_word(7, kMoveFollowUp, c.follow_up);
    states(1, 0, 1, 1);
    hits(1, 0);
    resolve();
    EXPECT_EQ(starts(), c.started) << c.follow_up;
    const auto draws = calls_of(kGroupMember);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().r6, 88u);  // the reaction excludes nothing
  }
}

TEST_F(PushContestExchangeTest, FourAgainstFourGoesByGirlWeights) {
  struct Case {
    uint32_t weight0, weight1;
    int32_t out;
    Starts started;
  };
  // The lighter girl's fall is softened to 2; equal weights favour
  // contestant 1. Contestant 0 reacts to contestant 1's attack (group 52 for
  // a 2, 70 for a 4) and contestant 1 draws without contestant 0's move.
  const Case cases[] = {
      {50, 40, 2, {{0, 152}, {1, 170}}},
      {50, 50, 1, {{0, 170}, {1, 152}}},
      {40, 50, 1, {{0, 170}, {1, 152}}},
  };
  for (const Case& c : cases) {
    calls.clear();
    put_u32(kWeights + 4 * 3, c.weight0);
    put_u32(kWeights + 4 * 5, c.weight1);
    contest().out = 0;
    contest().outcome_four = 0;
    contest().heave_velocity = 0.5f;
    states(2, 1, 2, 1);
    hits(1, 1);
    resolve();
    EXPECT_EQ(contest().out.get(), c.out) << c.weight0 << " " << c.weight1;
    EXPECT_EQ(contest().outcome_four.get(), 1);
    // The larger impact (8), not the sum (10).
    EXPECT_EQ(contest().heave_velocity.get(), 8.5f);
    EXPECT_EQ(starts(), c.started);
    const auto draws = calls_of(kGroupMember);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].r6, 88u);
    EXPECT_EQ(draws[1].r6, c.started[0].second);
  }
}

TEST_F(PushContestExchangeTest, PushOffOfContestantOneSoftensTheOtherAttack) {
  struct Case {
    int32_t s1, m1;
    Starts started;
    float heave;
  };
  // Contestant 1's outcome 1 on contestant 0 at the edge is a push-off (5).
  // Contestant 0's 3 becomes a 1 (reaction group 34), her 4 a 2 (52);
  // contestant 0 reacts to the push-off from group 61.
  const Case cases[] = {
      {1, 1, {{0, 161}, {1, 134}}, 4.5f},  // 5 (entry 2) against 1 (entry 0)
      {1, 1, {{0, 161}, {1, 152}}, 4.5f},  // 5 against 2 (entry 1)
  };
  for (uint32_t n = 0; n < 2; ++n) {
    const Case& c = cases[n];
    calls.clear();
    contest().out = 0;
    contest().outcome_four = 0;
    contest().heave_velocity = 0.5f;
    player(1).fall_height = kUnset;
    states(n == 0 ? 1 : 2, 0, c.s1, c.m1);
    hits(1, 1);
    resolve();
    EXPECT_EQ(contest().out.get(), 1) << n;
    EXPECT_EQ(contest().outcome_four.get(), 0) << n;
    EXPECT_EQ(contest().heave_velocity.get(), c.heave);
    EXPECT_EQ(starts(), c.started) << n;
    // Contestant 0's attack went by the table alone: no edge test on 1.
    EXPECT_EQ(player(1).fall_height.get(), kUnset);
    EXPECT_EQ(player(0).fall_height.get(), 8.0f);
  }
}

TEST_F(PushContestExchangeTest, SimultaneousExchangeClearsBothSides) {
  states(2, 1, 2, 1);
  put_u32(kWeights + 4 * 3, 50);
  put_u32(kWeights + 4 * 5, 40);
  hits(1, 1);
  resolve();
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(player(i).landed_hit.get(), 0);
    EXPECT_EQ(player(i).braced.get(), 0);
    EXPECT_EQ(player(i).cpu_plan.get() | player(i).cpu_countdown.get(), 0);
    EXPECT_EQ(player(i).turn_step.get(), 2730);
  }
  const auto sounds = calls_of(kMoveSound);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].r4, 0u);
  EXPECT_EQ(sounds[1].r4, 1u);
  EXPECT_EQ(sounds[1].r5, 2u);
  // Contestant 1's edge test ran for contestant 0's attack (no push-off).
  EXPECT_EQ(player(1).fall_height.get(), 0.0f);
}

TEST_F(PushContestExchangeTest, PrecedenceAndBoutResultRules) {
  struct Case {
    int32_t k, m;
    int32_t k_after, m_after, out, fall;
  };
  put_u32(kWeights + 4 * 3, 50);
  put_u32(kWeights + 4 * 5, 50);
  const Case cases[] = {
      {5, 3, 5, 1, 1, 0}, {5, 4, 5, 2, 1, 0}, {3, 5, 1, 5, 2, 0},
      {4, 5, 2, 5, 2, 0}, {5, 5, 5, 5, 2, 0},  // both push-offs: contestant 1's out is written last
      {5, 2, 5, 2, 1, 0}, {4, 4, 4, 2, 1, 1}, {4, 3, 4, 3, 1, 1},
      {1, 4, 1, 4, 2, 1}, {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t k = c.k, m = c.m;
    game::push_contest::settle_simultaneous(base, k, m);
    EXPECT_EQ(k, c.k_after) << c.k << " " << c.m;
    EXPECT_EQ(m, c.m_after) << c.k << " " << c.m;
    contest().out = 0;
    contest().outcome_four = 0;
    game::push_contest::record_bout_result(contest(), k, m);
    EXPECT_EQ(contest().out.get(), c.out) << c.k << " " << c.m;
    EXPECT_EQ(contest().outcome_four.get(), c.fall) << c.k << " " << c.m;
  }
}

TEST_F(PushContestExchangeTest, GirlWithoutWeightRowWeighsNothing) {
  // Character 1 is no girl (index 9): her weight is 0, so she is lighter.
  put_u8(kGirlIndexTable + 21, 9);
  put_u32(kWeights + 4 * 3, 1);
  put_u32(kWeights + 4 * 9, 1000);
  int32_t k = 4, m = 4;
  game::push_contest::settle_simultaneous(base, k, m);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(m, 4);
}

TEST_F(PushContestExchangeTest, ImpactByOutcome) {
  const float want[] = {1.0f, 2.0f, 4.0f, 8.0f, 4.0f, 0.0f, 0.0f};
  const int32_t index[] = {0, 1, 2, 3, 4, 5, -1};
  for (uint32_t n = 0; n < 7; ++n) {
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(index[n]));
    sub_8269CFC0(ctx, base);
    EXPECT_EQ(ctx.f1, want[n]) << index[n];
  }
}

class PushContestPostureTest : public PushContestExchangeTest {
 protected:
  void SetUp() override {
    PushContestExchangeTest::SetUp();
    put_f32(kBack, -1.0f);
    put_f32(kForward, 1.0f);
    put_f32(0x823EB9AC, 0.001f);  // facing units to radians
    put_f32(0x8228B9A4, 0.0f);
    put_f32(0x82064320, std::numbers::pi_v<float>);
    put_f32(0x823EB8E8, -std::numbers::pi_v<float>);
    put_f32(0x821E0854, 2.0f * std::numbers::pi_v<float>);
    for (uint32_t j : {kJointUpper, kJointSupportA, kJointSupportB})
      joint_at(1, j, {0.0f, 0.0f, 0.0f, 0.0f});
  }
  uint32_t posture(uint32_t i) {
    ctx.r3 = kPushContestState;
    ctx.r4 = i;
    sub_8269C2E8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t reaction(uint32_t i, int32_t code, uint32_t exclude, uint32_t excluded) {
    ctx.r3 = kPushContestState;
    ctx.r4 = i;
    ctx.r5 = static_cast<uint32_t>(code);
    ctx.r6 = exclude;
    ctx.r7 = excluded;
    sub_8269D028(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(PushContestPostureTest, LeanAlongTheFacing) {
  struct Case {
    Vec4 root;
    int32_t facing;
    uint32_t posture;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 2.0f, 0.0f}, 0, 1},     // forward
      {{0.0f, 0.0f, -2.0f, 0.0f}, 0, 2},    // back
      {{0.0f, 0.5f, 0.0f, 0.0f}, 0, 0},     // upright
      {{2.0f, 0.0f, 0.0f, 0.0f}, 1571, 1},  // sideways, faced
      {{2.0f, 0.0f, 0.0f, 0.0f}, 0, 0},     // sideways, across the facing
      {{0.0f, 0.0f, 1.0f, 0.0f}, 0, 0},     // exactly the forward threshold
  };
  for (const Case& c : cases) {
    joint_at(1, kJointRoot, c.root);
    facing(1, c.facing);
    EXPECT_EQ(posture(1), c.posture) << c.root[0] << " " << c.root[2] << " " << c.facing;
  }
}

TEST_F(PushContestPostureTest, CentreOfSupportWeighsUpperAndSupportJoints) {
  // Centre = 0.5 * (0.5 * (4 + 4) + 2) = 3 along z; the root at 1.5 leans
  // 1.5 back, beyond the threshold of -1 (a centre at 5 or 6 would lean more).
  put_f32(kBack, -2.0f);
  joint_at(1, kJointUpper, {0.0f, 0.0f, 2.0f, 0.0f});
  joint_at(1, kJointSupportA, {0.0f, 0.0f, 4.0f, 0.0f});
  joint_at(1, kJointSupportB, {0.0f, 0.0f, 4.0f, 0.0f});
  joint_at(1, kJointRoot, {0.0f, 0.0f, 1.5f, 0.0f});
  EXPECT_EQ(posture(1), 0u);
  joint_at(1, kJointRoot, {0.0f, 0.0f, 0.5f, 0.0f});
  EXPECT_EQ(posture(1), 2u);
}

TEST_F(PushContestPostureTest, ReactionByCodeAndPosture) {
  struct Case {
    int32_t code;
    Vec4 root;
    uint32_t group;
  };
  const Case cases[] = {
      {1, {0.0f, 0.0f, 0.0f, 0.0f}, 34},  {3, {0.0f, 0.0f, 0.0f, 0.0f}, 43},
      {3, {0.0f, 0.0f, 2.0f, 0.0f}, 46},  {3, {0.0f, 0.0f, -2.0f, 0.0f}, 49},
      {4, {0.0f, 0.0f, -2.0f, 0.0f}, 76}, {5, {0.0f, 0.0f, 2.0f, 0.0f}, 64},
      {2, {0.0f, 0.0f, 0.0f, 0.0f}, 52},
  };
  for (const Case& c : cases) {
    calls.clear();
    joint_at(1, kJointRoot, c.root);
    EXPECT_EQ(reaction(1, c.code, 0, 55), 100 + c.group) << c.code;
    const auto draws = calls_of(kGroupMember);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r4, 1u);
    EXPECT_EQ(draws[0].r6, 88u);  // no exclusion without the flag
  }
  calls.clear();
  reaction(1, 1, 1, 55);
  EXPECT_EQ(calls_of(kGroupMember).at(0).r6, 55u);
}

TEST_F(PushContestPostureTest, CodeWithoutReactionStartsNothing) {
  EXPECT_EQ(reaction(1, 0, 0, 0), 0xFFFFu);
  EXPECT_EQ(reaction(1, 6, 0, 0), 0xFFFFu);
  EXPECT_TRUE(calls_of(kGroupMember).empty());
}

}  // namespace
}  // namespace velra::test
