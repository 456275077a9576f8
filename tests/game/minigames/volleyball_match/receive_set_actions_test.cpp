// Receive and set actions and the attack decision of the first and second
// touches, over small character, player, ball and follow-up fixtures. The
// contact check, the receive roll, the hit strength and the contest roll are
// the built routines, steered by the ball, strength and contest state placed
// here.
#include <cmath>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kServeReturnLimit = 0x82200B94;
constexpr uint32_t kAttackDepthLimit = 0x821CB16C;
constexpr uint32_t kFollowUpTable = 0x82AE2A88;
constexpr uint32_t kAngleScale = 0x823EB94C;
constexpr uint32_t kSpikeStrengths = 0x82AE3598;

class ReceiveSetTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    put_f32(kServeReturnLimit, 2.0f);
    put_f32(kAttackDepthLimit, 5.0f);
    RandomDraws::give(base, {});
  }
  void receive(uint32_t p) {
    ctx.r3 = p;
    sub_8268C198(ctx, base);
  }
  void set(uint32_t p) {
    ctx.r3 = p;
    sub_8268C8A8(ctx, base);
  }
  uint32_t attack(uint32_t p) {
    ctx.r3 = p;
    sub_8268C7A0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Makes player p's touch an attack without a draw: a planned point on the
  // far half and a serve return close to the net.
  void make_attack(uint32_t p) {
    player_record(base, p).target.z = (p & 1) ? -1.0f : 1.0f;
    character(base, p).position.z = 1.0f;
    ball(base).contact_code = 2;
  }
  // A soft touch (kind 3, at most the neutral value) by receiver r's
  // partner: her receive roll draws, against the lowest chance 10.
  void soft_partner_touch(uint32_t r) {
    ball(base).contact_code = 3;
    ball(base).contact_player = static_cast<uint8_t>(r ^ 2);
    ball(base).contact_argument = kActionZero;
  }
  // Receive motion m has follow-up f in the follow-up table's first entry.
  void put_follow_up(uint16_t m, uint16_t f, uint16_t special = kNoAction) {
    put_u16(kFollowUpTable, m);
    put_u16(kFollowUpTable + 2, f);
    put_u16(kFollowUpTable + 4, special);
  }
};

TEST_F(ReceiveSetTest, RequestsOfTheOwnStateStartOthersAreDropped) {
  put_class(300, 2);
  put_class(301, 3);
  put_class(173, 4);  // the queued-rate requests start whatever their class
  put_class(472, 0);
  put_class(500, 0);
  struct Case {
    bool is_set;
    uint16_t request;
    bool starts;
    float rate;
  };
  const Case cases[] = {
      {false, 300, true, kActionUnit}, {false, 301, false, 0}, {false, 173, true, kQueuedRate},
      {true, 301, true, kActionUnit},  {true, 300, false, 0},  {true, 472, true, kQueuedRate},
      {true, 500, true, kQueuedRate},
  };
  // A receive roll would draw.
  soft_partner_touch(2);
  for (const Case& c : cases) {
    CharacterState& cs = playing(2, 0x3C2, c.is_set ? 3 : 2);
    cs.queued = c.request;
    c.is_set ? set(2) : receive(2);
    EXPECT_EQ(started(2), c.starts) << c.request;
    if (c.starts) {
      EXPECT_EQ(cs.action_48.get(), c.rate) << c.request;
    }
    EXPECT_EQ(cs.queued.get(), kNoAction) << c.request;
    EXPECT_EQ(ball(base).pending_code, 0xFF) << c.request;  // no contact: no touch
  }
  EXPECT_EQ(RandomDraws::taken(base), 0u);  // and no receive roll
}

TEST_F(ReceiveSetTest, SetRequest500MovesToThePathEnd) {
  move_target(base, 0).contact = {7.0f, 8.0f, 9.0f};
  CharacterState& cs = playing(0, 0x3C0, 3);
  cs.position = {1.0f, 2.0f, 3.0f};
  for (const uint16_t r : {472, 500}) {
    cs.queued = r;
    set(0);
    EXPECT_EQ(cs.position.x.get(), r == 500 ? 7.0f : 1.0f) << r;
    EXPECT_EQ(cs.position.y.get(), 2.0f) << r;
    EXPECT_EQ(cs.position.z.get(), r == 500 ? 9.0f : 3.0f) << r;
  }
}

TEST_F(ReceiveSetTest, ReceiveCommitsByTheRollAndTheAttackDecision) {
  struct Case {
    uint64_t roll;
    bool attack;
    uint8_t kind;
    float value;
  };
  // A failed roll commits at the neutral value and never asks for an attack.
  for (const Case& c : {Case{0, true, 3, kActionZero}, Case{1, true, 10, kActionUnit},
                        Case{1, false, 3, kActionUnit}}) {
    ball(base).pending_code = 0xFF;
    CharacterState& cs = playing(1, 0x3C1, 2);
    // A serve by player 0 (no strength) succeeds without a draw.
    ball(base).contact_code = 2;
    ball(base).contact_player = 0;
    if (c.attack) {
      make_attack(1);
    } else {
      player_record(base, 1).target.z = 1.0f;  // the own half
    }
    // The failed roll: the partner's soft touch, drawn 100 against 10.
    // Asked after it, the decision (kind 3) would draw too.
    if (c.roll == 0) soft_partner_touch(1);
    ball_meets_motion_hand(1);
    RandomDraws::give(base, {99, 0});
    receive(1);
    EXPECT_EQ(ball(base).pending_code, c.kind) << c.roll << c.attack;
    EXPECT_EQ(ball(base).pending_player, 1) << c.roll;
    EXPECT_EQ(ball(base).pending_argument.get(), c.value) << c.roll;
    EXPECT_EQ(cs.action_48.get(), kActionUnit) << c.roll;
    // Only the failed roll draws (and is recorded), never the decision.
    EXPECT_EQ(RandomDraws::taken(base), c.roll == 0 ? 1u : 0u) << c.roll << c.attack;
    if (c.roll == 0) {
      EXPECT_EQ(guest::at<SkillRollRecord>(base, kSkillRolls + 6 * 1).roll.get(), 100);
    }
  }
}

TEST_F(ReceiveSetTest, KnockBackReplansTheComputerMoveAndEndsTeamPlay) {
  // Hitter 0 (girl 0, row 0 + 2, column 0) spikes with strength 40 and wins
  // every contest between equal girls.
  put_u16(kSpikeStrengths + 2 * 10, 40);
  contest_limit(0, 100);
  auto& spike = guest::at<VolleyAttackRecord>(base, kAttackRecord);
  struct Case {
    uint8_t code;
    bool knocked_back;
    uint8_t code_after;
    uint8_t mode_after;
  };
  const Case cases[] = {
      {2, true, 1, 0},
      {3, true, 1, 0},
      {4, true, 4, 0},   // only states 2 and 3 are replanned
      {2, false, 2, 2},  // a normal follow-up changes neither
  };
  for (const Case& c : cases) {
    put_follow_up(0x3C3, 44);
    ball(base).pending_code = 0xFF;
    ball(base).contact_code = c.knocked_back ? 5 : 7;
    ball(base).contact_player = 0;
    spike.jump_kind = 3;
    playing(3, 0x3C3, 2);
    ball_meets_motion_hand(3);
    auto& pending = guest::at<VolleyActionRequest>(base, kActionRequests + 16 * 3);
    pending.code = c.code;
    pending.frames = 0x1234;
    team_record(base, 1).request = 2;
    receive(3);
    EXPECT_EQ(pending.code, c.code_after) << int(c.code) << c.knocked_back;
    if (c.code_after == c.code) {
      EXPECT_EQ(pending.frames.get(), 0x1234) << int(c.code);
    }
    EXPECT_EQ(team_record(base, 1).request, c.mode_after) << int(c.code) << c.knocked_back;
    EXPECT_EQ(team_record(base, 0).request, 0);
    EXPECT_EQ(ball(base).pending_code, 3) << int(c.code);
  }
}

TEST_F(ReceiveSetTest, SetTurnsOnlyInStepAndReachMotions) {
  put_f32(kAngleScale, 1000.0f);
  move_target(base, 2).facing = 0x13000;  // path heading
  // The planned point straight ahead across the net: atan2(1, 0) * 1000 = 1570.
  player_record(base, 2).target = {0.0f, 0.0f, -1.0f};
  struct Case {
    uint16_t motion;
    uint8_t pending;
    uint32_t after;
  };
  const Case cases[] = {
      {504, 0, 0x071C},
      {507, 0, 0x071C},  // toward the path heading
      {524, 1, 1570 - 0x38E},
      {531, 1, 1570 - 0x38E},
      {528, 0, 0},  // the ball action is no longer pending
      {503, 0, 0},
      {508, 1, 0},
      {523, 1, 0},
      {532, 1, 0},
  };
  for (const Case& c : cases) {
    CharacterState& cs = playing(2, c.motion, 3);
    cs.position = {0.0f, 0.0f, 0.0f};
    cs.facing = 0;
    player_record(base, 2).may_play = c.pending;
    set(2);
    EXPECT_EQ(cs.facing.get(), c.after) << c.motion;
  }
}

TEST_F(ReceiveSetTest, SetCommitsAtTheContact) {
  for (const bool attack : {false, true}) {
    ball(base).pending_code = 0xFF;
    CharacterState& cs = playing(0, 0x3C0, 3);
    ball_meets_motion_hand(0);
    ball(base).contact_code = 3;
    if (attack)
      make_attack(0);
    else
      player_record(base, 0).target.z = -1.0f;
    RandomDraws::give(base, {0});
    set(0);
    EXPECT_EQ(ball(base).pending_code, attack ? 10 : 4);
    EXPECT_EQ(ball(base).pending_argument.get(), kActionUnit);
    EXPECT_EQ(cs.action_48.get(), kActionUnit);
    EXPECT_EQ(RandomDraws::taken(base), 0u);
  }
}

TEST_F(ReceiveSetTest, AttackDecision) {
  struct Case {
    const char* what;
    uint32_t player, side_word;
    float planned_z, z;
    uint8_t kind;
    uint32_t draw;
    uint32_t result, draws;
  };
  const Case cases[] = {
      {"own half (far side)", 1, 0, 1.0f, 0.0f, 2, 0, 0, 0},
      {"own half (near side)", 0, 0, -1.0f, 0.0f, 2, 0, 0, 0},
      {"neutral z counts as near", 1, 1, kActionZero, 0.0f, 2, 0, 0, 0},
      {"serve return at the limit", 0, 0, 1.0f, -2.0f, 2, 0, 1, 0},
      {"serve return beyond it: draw", 0, 0, 1.0f, 2.5f, 2, 7, 0, 1},
      {"no serve: too deep", 1, 0, -5.5f, 0.0f, 3, 0, 0, 0},
      {"at the depth limit: draw", 1, 0, -5.0f, 0.0f, 3, 6, 1, 1},
      {"draw of 7 misses", 2, 1, -1.0f, 0.0f, 4, 17, 0, 1},
      {"only 31 bits count", 2, 1, -1.0f, 0.0f, 4, 0x8000000A, 1, 1},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    player_record(base, c.player).target.z = c.planned_z;
    character(base, c.player).position.z = c.z;
    ball(base).contact_code = c.kind;
    RandomDraws::give(base, {c.draw});
    EXPECT_EQ(attack(c.player), c.result) << c.what;
    EXPECT_EQ(RandomDraws::taken(base), c.draws) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
