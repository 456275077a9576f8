// Hit strengths, receive and contest rolls and threshold words over small
// girl, player and table fixtures; the rolls draw from the shared generator.
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/random_draws.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

// The strength tables hold signed 16-bit words, five to a row. The three spike tables lie 0x50
// bytes apart, room for 40 words or eight rows each.
constexpr uint32_t kServeStrengths = 0x82AE34A8;
constexpr uint32_t kSpikeStrengths[3] = {0x82AE3598, 0x82AE35E8, 0x82AE3638};
constexpr uint32_t kLateStrengths = 0x83986B78;
constexpr uint32_t kSpikeSelector = 0x83950598;
constexpr uint32_t kReceiveChances = 0x82AE3688;
constexpr uint32_t kSectorRows = 0x82AE4948;
constexpr uint32_t kGirlBonuses = 0x82AE3754;
constexpr uint32_t kBonusMotions = 0x82B1D680;
constexpr uint32_t kFarTarget = 0x821CE10C;
constexpr uint32_t kContestTables[3] = {0x82ADF15C, 0x82AE130C, 0x82AE1DAC};

// Each player gets a girl number that differs from the player number, and a row that differs from
// both for players 1 to 3. A lookup that skips the girl map or mixes up two indices therefore
// lands on another word.
class SkillTablesTest : public GameTest {
 protected:
  // Players 0 to 3 have character codes 0 to 3 and girls 1, 4, 6, 2 with
  // rows 0, 2, 5 and 1.
  void SetUp() override {
    GameTest::SetUp();
    const uint8_t girls[4] = {1, 4, 6, 2};
    const int16_t rows[4] = {0, 2, 5, 1};
    for (uint32_t p = 0; p < 4; ++p) {
      character(base, p).code = static_cast<uint8_t>(p);
      put_u8(kGirlMap + p, girls[p]);
      // The row is the first halfword of the girl's 16-byte record, so player 1's row 2 goes to
      // kGirlVolleyRecords + 16 * 4.
      put_u16(girl(p), static_cast<uint16_t>(rows[p]));
    }
  }
  uint32_t girl(uint32_t p) const {
    const uint8_t girls[4] = {1, 4, 6, 2};
    return kGirlVolleyRecords + 16 * girls[p];
  }
  // The whole 64-bit register is returned as signed, so a test can tell a sign-extended table word
  // from a zero-extended one.
  int64_t strength(uint64_t kind, uint64_t p) {
    ctx.r3 = kind;
    ctx.r4 = p;
    sub_8268E6F8(ctx, base);
    return static_cast<int64_t>(ctx.r3);
  }
  SkillRollRecord& roll(uint32_t p) {
    return guest::at<SkillRollRecord>(base, kSkillRolls + 6 * p);
  }
};

TEST_F(SkillTablesTest, HitStrengthIndexesTheKindsTableAtTheRowPlusTwo) {
  // Player 1: row 2, so e = 4. Serve 1 with the signed column -1:
  // 5 * (4 + 8) - 1 = 59; spike and kind 7 with column 3: 5 * 4 + 3 = 23.
  guest::at<VolleyServeBlock>(base, kServeBlock).variant = 1;
  // The serve column is a signed byte: 0xFF counts as -1 and steps back from word 60 to word 59.
  kServeChoice(base) = 0xFF;
  put_u16(kServeStrengths + 2 * 59, static_cast<uint16_t>(-300));
  player_record(base, 1).stage59 = 3;
  for (uint32_t t = 0; t < 3; ++t) put_u16(kSpikeStrengths[t] + 2 * 23, 40 + t);
  put_u16(kLateStrengths + 2 * 23, 77);
  EXPECT_EQ(strength(0x302, 0x101), -300);  // low bytes only, sign-extended
  struct Case {
    uint32_t selector;
    int64_t spike;
  };
  // Selectors 0 to 2 pick the spike table of the same number, and 3 falls back to table 0.
  for (const Case& c : {Case{0, 40}, Case{1, 41}, Case{2, 42}, Case{3, 40}}) {
    put_u32(kSpikeSelector, c.selector);
    EXPECT_EQ(strength(5, 1), c.spike) << c.selector;
  }
  EXPECT_EQ(strength(7, 1), 77);
  // Kinds without a strength table give 0, although player 1 has a valid row and column.
  for (uint64_t kind : {0, 1, 3, 4, 6, 8, 10}) {
    EXPECT_EQ(strength(kind, 1), 0) << kind;
  }
}

// Here the row enters without the + 2 of the strength tables: row 5 gives word 5 * 5 + 3 = 28,
// where the strength rule would give 38. The answer is the address of the word, not its value.
// Kinds 0, 1 and 3 ignore the row and add just the index, 3 words or 12 bytes; kind 3 shares kind
// 0's table. Kind 0x202 shows that the low byte alone counts.
TEST_F(SkillTablesTest, ThresholdWordsOfKindTwoUseTheRowItself) {
  struct Case {
    uint64_t kind;
    uint32_t address;
  };
  // Player 2 has row 5: kind 2, index 3 is word 5 * 5 + 3.
  for (const Case& c :
       {Case{1, 0x82AE3D18 + 12}, Case{2, 0x82AE3D68 + 4 * 28}, Case{0x202, 0x82AE3D68 + 4 * 28},
        Case{0, 0x82AE3D04 + 12}, Case{3, 0x82AE3D04 + 12}}) {
    ctx.r3 = c.kind;
    ctx.r4 = 3;
    ctx.r5 = 2;
    sub_8268EB28(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.address) << c.kind;
  }
}

TEST_F(SkillTablesTest, ReceiveRollWeighsTheChanceAgainstTheHit) {
  // Receiver 1 (partner 3): sector 2 -> row group 1, reach 3, band 1: base
  // chance word 5 * (4 + 3) + 1 = 36 is 60. Girl bonus (index 4) 7, team
  // bonus 11, motion bonus 13. Serve strengths of player 0 (e = 2): choice
  // 0 -> 25, choice 1 -> 200; her spike strength 30; player 3's spike 127.
  VolleyPlayerRecord& vp = player_record(base, 1);
  vp.sector = 2;
  vp.reach = 3;
  vp.band = 1;
  // The sector table has 4-byte entries, so sector 2 is at +8. Its row group 1 then skips four
  // reach rows of five bands each in the chance table.
  put_u32(kSectorRows + 8, 1);
  put_u16(kReceiveChances + 2 * 36, 60);
  put_u16(girl(1) + 2, 4);
  put_u16(kGirlBonuses + 8, 7);
  put_u16(girl(1) + 8, 11);
  put_u16(girl(1) + 10, 13);
  // Words 10 and 11 are 5 * 2 + choice for player 0, with the serve variant left at 0. Player 3
  // has row 1, so e = 3 and her spike word is 5 * 3 = 15.
  put_u16(kServeStrengths + 2 * 10, 25);
  put_u16(kServeStrengths + 2 * 11, 200);
  put_u16(kSpikeStrengths[0] + 2 * 10, 30);
  put_u16(kSpikeStrengths[0] + 2 * 15, 127);
  // The far limit applies to the size of target_z: -6.0 already costs 20 points, while 5.99 does
  // not.
  put_f32(kFarTarget, 6.0f);
  put_u16(kBonusMotions + 4 * 69 + 2, 0x1234);  // the last of the 70
  put_u16(kBonusMotions + 4 * 70 + 2, 0x4321);  // past the list
  struct Case {
    const char* name;
    uint8_t kind, last;
    float argument, target_z;
    bool team_bonus;
    uint16_t motion;
    uint8_t choice;
    int32_t draw;  // -1: no draw
    uint32_t result;
  };
  // The cases come mostly in pairs around a limit. The roll is draw + 1 and succeeds up to and
  // including the chance: with chance 42, draw 41 rolls 42 and wins, draw 42 rolls 43 and fails.
  // With choice 1 the sum is 7 + 60 - 200 = -133, which is raised to 10. Cases with draw -1
  // succeed without rolling.
  const Case cases[] = {
      {"serve: 7 + 60 - 25 = 42, X 42", 2, 0, 0, 0, false, 0x777, 0, 41, 1},
      {"serve: X 43", 2, 0, 0, 0, false, 0x777, 0, 42, 0},
      {"team bonus", 2, 0, 0, 0, true, 0x777, 0, 52, 1},
      {"team bonus limit", 2, 0, 0, 0, true, 0x777, 0, 53, 0},
      {"motion bonus", 2, 0, 0, 0, false, 0x1234, 0, 54, 1},
      {"motion bonus limit", 2, 0, 0, 0, false, 0x1234, 0, 55, 0},
      {"past the motion list", 2, 0, 0, 0, false, 0x4321, 0, 42, 0},
      {"chance raised to 10", 2, 0, 0, 0, false, 0x777, 1, 9, 1},
      {"chance 10 limit", 2, 0, 0, 0, false, 0x777, 1, 10, 0},
      {"far spike: 7 + 60 - 30 - 20", 5, 0, 0, -6.0f, false, 0x777, 0, 16, 1},
      {"far spike limit", 5, 0, 0, -6.0f, false, 0x777, 0, 17, 0},
      {"near spike", 5, 0, 0, 5.99f, false, 0x777, 0, 36, 1},
      {"partner body hit: 7 + 60", 8, 3, 0, 0, false, 0x777, 0, 66, 1},
      {"partner body hit limit", 8, 3, 0, 0, false, 0x777, 0, 67, 0},
      {"partner receive: -50 + 7 + 60", 3, 3, 0, 0, false, 0x777, 0, 16, 1},
      {"partner receive limit", 3, 3, 0, 0, false, 0x777, 0, 17, 0},
      {"partner block: -50 + 7 + 60", 6, 3, -1.0f, 0, false, 0x777, 0, 17, 0},
      {"rising partner receive: no flag", 3, 3, 0.5f, 0, false, 0x777, 0, -1, 1},
      {"body hit of the other team", 8, 0, 0, 0, false, 0x777, 0, -1, 1},
      {"strength 127", 5, 3, 0, 0, false, 0x777, 0, -1, 1},
  };
  for (const Case& c : cases) {
    VolleyBallState& b = ball(base);
    b.contact_code = c.kind;
    b.contact_player = c.last;
    b.contact_argument = c.argument;
    b.plan_contact.z = c.target_z;
    team_record(base, 1).request = c.team_bonus ? 1 : 0;
    character(base, 1).action = c.motion;
    kServeChoice(base) = c.choice;
    // These marker values let the cases without a draw prove that the roll record was left alone.
    roll(1) = {0x0BAD, 1, 2};
    // The extra 700 checks that the draw is reduced modulo 100: 741 must act as 41. A number is
    // supplied even when none should be taken, so that the count of taken draws decides.
    RandomDraws::give(base, {c.draw < 0 ? 0u : static_cast<uint32_t>(c.draw) + 100u * 7});
    ctx.r3 = 0x101;
    sub_8268E858(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result) << c.name;
    if (c.draw < 0) {
      EXPECT_EQ(RandomDraws::taken(base), 0u) << c.name;
      EXPECT_EQ(roll(1).motion.get(), 0x0BAD) << c.name;
      EXPECT_EQ(roll(1).roll.get(), 2) << c.name;
    } else {
      EXPECT_EQ(RandomDraws::taken(base), 1u) << c.name;
      EXPECT_EQ(roll(1).motion.get(), c.motion) << c.name;
      // The record keeps the bare table chance of 60, before bonuses, hit strength or the
      // partner's -50 are applied.
      EXPECT_EQ(roll(1).base_chance.get(), 60) << c.name;
      EXPECT_EQ(roll(1).roll.get(), c.draw + 1) << c.name;
    }
  }
  // A team that has touched the ball gets no team bonus.
  character(base, 1).action = 0x777;
  // The request is set as in the team bonus case, where draw 52 won against 53. One touch removes
  // the 11 points, so the same draw now fails against 42.
  team_record(base, 1).request = 1;
  team_record(base, 1).touches = 1;
  ball(base).contact_code = 2;
  ball(base).contact_player = 0;
  kServeChoice(base) = 0;
  RandomDraws::give(base, {52});
  ctx.r3 = 1;
  sub_8268E858(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

// The first player's level must at least equal the second's, or the contest is lost at once.
// Otherwise the difference picks the table entry, and a draw below that entry wins: 6 against 4
// reads entry 2, which is 22 in table 1, so 21 wins and 22 loses.
TEST_F(SkillTablesTest, ContestRollComparesLevelsThenRollsTheTableOfTheDifference) {
  struct Case {
    uint8_t la, lb;
    uint32_t selector;
    uint32_t draw;
    int32_t result;  // -1: loses without a draw
  };
  // Tables by selector: entry d is 10 * (table + 1) + d.
  for (uint32_t t = 0; t < 3; ++t) {
    for (uint32_t d = 0; d < 4; ++d) put_u32(kContestTables[t] + 4 * d, 10 * (t + 1) + d);
  }
  // The pair 0 and 255 shows that levels are unsigned bytes; read as signed, 255 would be -1 and
  // the first player would get a roll.
  const Case cases[] = {
      {3, 4, 0, 0, -1}, {0, 255, 1, 0, -1},  // lower level: no draw
      {4, 4, 0, 9, 1},  {4, 4, 0, 10, 0},    // entry 0 of table 0: 10
      {6, 4, 1, 21, 1}, {6, 4, 1, 22, 0},    // selector 1, entry 2: 22
      {5, 4, 2, 30, 1}, {5, 4, 2, 31, 0},    // selector 2, entry 1: 31
      {7, 4, 3, 12, 1}, {7, 4, 3, 13, 0},    // other selectors: table 0, entry 3: 13
  };
  for (const Case& c : cases) {
    put_u8(girl(0) + 12, c.la);
    put_u8(girl(2) + 12, c.lb);
    // The table is chosen by the first player's role, not the opponent's.
    player_record(base, 0).role = c.selector;
    RandomDraws::give(base, {c.draw});
    // Both player numbers carry extra high bits, and only their low bytes, 0 and 2, may count.
    ctx.r3 = 0x300;
    ctx.r4 = 0x102;
    sub_8268F930(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result == 1 ? 1u : 0u) << +c.la << " " << +c.lb;
    EXPECT_EQ(RandomDraws::taken(base), c.result < 0 ? 0u : 1u) << +c.la << " " << +c.lb;
  }
  // A negative table word never wins.
  put_u8(girl(0) + 12, 4);
  put_u8(girl(2) + 12, 4);
  player_record(base, 0).role = 0;
  // The word must be compared as signed: it is -1, which even the lowest draw, 0, cannot beat.
  // Taken as unsigned it would win every time.
  put_u32(kContestTables[0], 0xFFFFFFFF);
  RandomDraws::give(base, {0});
  ctx.r3 = 0;
  ctx.r4 = 2;
  sub_8268F930(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
}

}  // namespace
}  // namespace velra::test
