// Exchange resolution: single and simultaneous exchanges, the precedence and
// weight rules, the bout result, reactions, follow-ups, the platform kick,
// and the impact, reaction and posture helpers.
#include <cmath>
#include <numbers>

#include "contact_fixture.h"
#include "minigames/pushing_contests/exchange_rules.h"
#include "vibration_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kImpacts = 0x821CB0B4;
constexpr uint32_t kWeights = 0x82AC0704;
// Posture.
constexpr uint32_t kMix = 0x820BD90C, kGain = 0x8228B9B0;
constexpr uint32_t kBack = 0x821CB0F0, kForward = 0x821CB0F4;
constexpr float kUnset = -7.25f;
// Move table row words (action state, random group), the character's busy
// byte that a move start sets, the chained start mode, and "no move".
constexpr uint32_t kMoveState = 8, kMoveGroup = 20, kBusy = 56;
constexpr int32_t kChained = 3, kNone = 88;

// The move groups the exchanges draw from, each with one member (so no draw
// is random): the follow-up group 12 and the reaction groups. Group 43's
// member is move 0, which a draw that wrongly left out move 0 would lose.
struct GroupMember {
  uint32_t group, member;
};
constexpr GroupMember kMembers[] = {
    {12, 30}, {34, 81}, {43, 0},  {46, 83}, {49, 84},
    {52, 85}, {61, 86}, {64, 87}, {70, 80}, {76, 82},
};
constexpr uint32_t member_of(uint32_t group) {
  for (const GroupMember& g : kMembers)
    if (g.group == group) return g.member;
  return 0xFFFFFFFF;
}
// Where each contestant's move sound plays: her root joint's row, raised
// (the joint bases are 0; a height leaves the lean of the posture alone).
constexpr float kSoundHeight[2] = {2.0f, 6.0f};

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
    for (const GroupMember& g : kMembers) {
      move_word(g.member, kMoveGroup, g.group);
      move_word(g.member, kMoveState, 1);
    }
    move_word(90, kMoveState, 1);
    edge_out(0);
    contest().heave_velocity = 0.5f;
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).fall_height = kUnset;
      player(i).move_id = 7 + i;
      player(i).braced = 1;
      player(i).cpu_plan = 3;
      player(i).cpu_countdown = 9;
      player(i).last_move = kNone;
      player(i).last_group = kNone;
      joint_at(i, kJointRoot, {0.0f, kSoundHeight[i], 0.0f, 0.0f});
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
  // Each resolution starts from the contestants' moves 7 and 8, no move
  // remembered and no move started, and no sound played.
  void resolve() {
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).move_id = 7 + i;
      player(i).last_move = kNone;
      player(i).last_group = kNone;
      put_u8(character_address(i) + kBusy, 0);
    }
    sound.forget();
    ctx.r3 = kPushContestState;
    sub_8269CBD0(ctx, base);
  }
  using Starts = std::vector<std::pair<uint32_t, uint32_t>>;
  // (contestant, move) of the moves the resolution started: a start marks
  // the character busy. Every start is chained, not decided: the members'
  // push state keeps the chained mode.
  Starts starts() {
    Starts out;
    for (uint32_t i = 0; i < 2; ++i) {
      if (u8(character_address(i) + kBusy) == 0) continue;
      EXPECT_EQ(player(i).mode.get(), kChained) << i;
      out.emplace_back(i, static_cast<uint32_t>(player(i).move_id.get()));
    }
    return out;
  }
  // (contestant, event) of the move sounds played, the contestant told by
  // where the sound plays.
  Starts sounds() const {
    Starts out;
    for (const MoveSound& m : move_sounds()) {
      const uint32_t i = m.at == Vec4{0.0f, kSoundHeight[0], 0.0f, 0.0f}   ? 0
                         : m.at == Vec4{0.0f, kSoundHeight[1], 0.0f, 0.0f} ? 1
                                                                           : 99;
      out.emplace_back(i, m.event);
    }
    return out;
  }
  static uint32_t sound_of(int32_t state) { return state == 1 ? kPushSound : kShoveSound; }
};

TEST_F(PushContestExchangeTest, SingleExchangeByOutcome) {
  make_vibration_patterns(base);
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
    // The hit and the fall vibrate slot 0's channel 0 at priority 1.
    const auto sequences = playing_channels(base);
    if (c.sequence == 0) {
      EXPECT_TRUE(sequences.empty());
    } else {
      EXPECT_EQ(sequences, (std::vector<PlayingChannel>{{0, 0, c.sequence, 1, 0}}));
    }
    // The attacker's move sounds by her action state.
    EXPECT_EQ(sounds(), (Starts{{c.attacker, sound_of(c.attacker == 0 ? c.s0 : c.s1)}}));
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
  // Outcome 3 (class 0): the defender reacts from group 43, whose member
  // move 0 is drawn only when the reaction excludes nothing.
  const Case cases[] = {
      {12, {{0, 30}, {1, 0}}},  // a group: one of its members
      {90, {{0, 90}, {1, 0}}},  // a move id as it stands
      {0xFFFF, {{1, 0}}},       // no follow-up: the attacker starts nothing
  };
  for (const Case& c : cases) {
    move_word(7, kMoveFollowUp, c.follow_up);
    states(1, 0, 1, 1);
    hits(1, 0);
    resolve();
    EXPECT_EQ(starts(), c.started) << c.follow_up;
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
  // a 2, 70 for a 4), contestant 1 to contestant 0's.
  const uint32_t two = member_of(52), four = member_of(70);
  const Case cases[] = {
      {50, 40, 2, {{0, two}, {1, four}}},
      {50, 50, 1, {{0, four}, {1, two}}},
      {40, 50, 1, {{0, four}, {1, two}}},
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
  const uint32_t push_off = member_of(61);
  const Case cases[] = {
      {1, 1, {{0, push_off}, {1, member_of(34)}}, 4.5f},  // 5 (entry 2) against 1 (entry 0)
      {1, 1, {{0, push_off}, {1, member_of(52)}}, 4.5f},  // 5 against 2 (entry 1)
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
  // Both shoves sound, contestant 0's first.
  EXPECT_EQ(sounds(), (Starts{{0, kShoveSound}, {1, kShoveSound}}));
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
    joint_at(1, kJointRoot, c.root);
    // Without the flag the move named to exclude is drawn all the same.
    EXPECT_EQ(reaction(1, c.code, 0, member_of(c.group)), member_of(c.group)) << c.code;
  }
  // With the flag it is left out: group 34 has no member left and gives its
  // own id; another excluded move leaves the member.
  joint_at(1, kJointRoot, {0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(reaction(1, 1, 1, member_of(34)), 34u);
  EXPECT_EQ(reaction(1, 1, 1, member_of(43)), member_of(34));
}

TEST_F(PushContestPostureTest, CodeWithoutReactionStartsNothing) {
  EXPECT_EQ(reaction(1, 0, 0, 0), 0xFFFFu);
  EXPECT_EQ(reaction(1, 6, 0, 0), 0xFFFFu);
}

}  // namespace
}  // namespace velra::test
