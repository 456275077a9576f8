// Follow-up motion of a receive and the knock-back of a hard top-grade
// spike, over a small follow-up table and ball fixture. The hit strength,
// the contest roll and the fixed bonus are the built routines, steered by
// the strength tables, girls and contest limits placed here.
#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFollowUpTable = 0x82AE2A88;
constexpr uint32_t kRadiansToFacing = 0x823EBD88;
constexpr uint32_t kServeStrengths = 0x82AE34A8;
constexpr uint32_t kSpikeStrengths = 0x82AE3598, kLateStrengths = 0x83986B78;
constexpr uint16_t kKnockBackBonus = 330;

class ReceiveFollowUpTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    put_f32(kRadiansToFacing, 10000.0f);
    // Entry n has key 200 + n, follow-up 600 + n and special 700 + n.
    for (uint32_t n = 0; n < 155; ++n) put_entry(n, 200 + n, 600 + n, 700 + n);
    spike().attacker = 3;
    spike().jump_kind = 3;
    ball(base).contact_player = 1;
    ball(base).contact_code = 5;
    // Player p plays girl 5 + p (character code p), all of row 0. The
    // hitter 1 is one contest level above the receivers 0 and 2 and below
    // player 3: her contests against them draw, any other pair loses
    // without a draw or reads another limit.
    const uint8_t levels[4] = {1, 2, 1, 3};
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      character(base, p).code = static_cast<uint8_t>(p);
      put_u8(kGirlMap + p, static_cast<uint8_t>(5 + p));
      contest_level(5 + p, levels[p]);
    }
    contest_limit(1, 100);
    strength(30);
    pay_bonuses(kKnockBackBonus);
    RandomDraws::give(base, {});
  }
  // The hitter's (player 1, row 0 + 2, column 0) spike and kind 7 strength.
  void strength(uint16_t s) {
    put_u16(kSpikeStrengths + 2 * 10, s);
    put_u16(kLateStrengths + 2 * 10, s);
  }
  void put_entry(uint32_t n, uint16_t key, uint16_t follow_up, uint16_t special) {
    put_u16(kFollowUpTable + 8 * n, key);
    put_u16(kFollowUpTable + 8 * n + 2, follow_up);
    put_u16(kFollowUpTable + 8 * n + 4, special);
  }
  VolleyAttackRecord& spike() { return guest::at<VolleyAttackRecord>(base, kAttackRecord); }
  int32_t follow_up(uint32_t p) {
    ctx.r3 = p;
    sub_8268C320(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(ReceiveFollowUpTest, FollowUpOfTheReceiveMotion) {
  ball(base).contact_code = 3;
  struct Case {
    uint16_t motion;
    int32_t result;
    uint16_t after;
  };
  // The first of 154 entries, the last, and the one past the table.
  for (const Case& c : {Case{200, 1, 600}, Case{353, 1, 753}, Case{354, 0, 354}}) {
    CharacterState& cs = playing(0, c.motion, 2);
    EXPECT_EQ(follow_up(0), c.result) << c.motion;
    EXPECT_EQ(cs.action.get(), c.after) << c.motion;
    if (c.result == 1) {
      EXPECT_EQ(cs.action_48.get(), kActionUnit);
    }
  }
  // The first match counts.
  put_entry(5, 200, 999, 0);
  playing(0, 200, 2);
  follow_up(0);
  EXPECT_EQ(character(base, 0).action.get(), 600);
}

TEST_F(ReceiveFollowUpTest, ServeContactDoesNothing) {
  // Even a listed motion under a strong serve.
  ball(base).contact_code = 2;
  put_u16(kServeStrengths + 2 * 10, 40);  // the hitter's serve strength
  CharacterState& cs = playing(2, 210, 2);
  EXPECT_EQ(follow_up(2), 0);
  EXPECT_FALSE(started(2));
  EXPECT_EQ(cs.action.get(), 210);
  EXPECT_EQ(RandomDraws::taken(base), 0u);
}

TEST_F(ReceiveFollowUpTest, KnockBackNeedsEveryCondition) {
  struct Case {
    const char* what;
    uint16_t strength;
    uint8_t kind;
    int8_t grade;
    uint32_t contest;  // the contest limit
    int32_t result;
    bool asks_contest;
  };
  const Case cases[] = {
      {"all hold", 30, 5, 3, 100, -2, true},
      {"strength 127 has none", 127, 5, 3, 100, 1, false},
      {"strength below 30", 29, 5, 3, 100, 1, false},
      {"a negative strength (-30)", 0xFFE2, 5, 3, 100, 1, false},
      {"not a spike", 40, 7, 3, 100, 1, false},
      {"spike grade 2", 40, 5, 2, 100, 1, false},
      {"contest lost", 40, 5, 3, 0, 1, true},
  };
  for (const Case& c : cases) {
    RandomDraws::give(base, {});
    strength(c.strength);
    contest_limit(1, c.contest);
    ball(base).contact_code = c.kind;
    spike().jump_kind = c.grade;
    put_entry(0, 220, 620, kNoAction);
    CharacterState& cs = playing(2, 220, 2);
    cs.facing = 0x1234;
    EXPECT_EQ(follow_up(2), c.result) << c.what;
    // The contest of hitter 1 against receiver 2 is the only draw.
    EXPECT_EQ(RandomDraws::taken(base), c.asks_contest ? 1u : 0u) << c.what;
    EXPECT_EQ(cs.action.get(), c.result == 1 ? 620 : 220) << c.what;  // no special: none
    EXPECT_EQ(cs.facing.get(), 0x1234u) << c.what;
    EXPECT_EQ(bonus(0) + bonus(1), 0) << c.what;
    EXPECT_EQ(bonus_shown_for(), -1) << c.what;
  }
}

TEST_F(ReceiveFollowUpTest, KnockBackTurnsAlongTheFlightAndRewardsTheAttacker) {
  struct Case {
    float vx, vz;
    uint32_t facing;
  };
  // 10000 x atan2(vx, vz), truncated toward zero, taken off a quarter turn.
  for (const Case& c : {Case{1.0f, 1.0f, 0x4000 - 7853}, Case{-1.0f, -1.0f, 0x4000 + 23561},
                        Case{0.0f, 1.0f, 0x4000}}) {
    clear_bonuses();
    ball(base).velocity = {c.vx, 99.0f, c.vz};
    CharacterState& cs = playing(0, 201, 2);
    cs.facing = 0x77777;
    EXPECT_EQ(follow_up(0), -2);
    EXPECT_EQ(cs.action.get(), 701);
    EXPECT_EQ(cs.action_48.get(), kActionUnit);
    EXPECT_EQ(cs.facing.get(), c.facing) << c.vx;
    EXPECT_EQ(cs.start_facing.get(), c.facing) << "turned before the start";
    // The fixed bonus goes to the attacker 3, not to the hitter 1.
    EXPECT_EQ(bonus(1), kKnockBackBonus) << c.vx;
    EXPECT_EQ(bonus(0), 0) << c.vx;
    EXPECT_EQ(bonus_shown_for(), 3) << c.vx;
  }
}

}  // namespace
}  // namespace velra::test
