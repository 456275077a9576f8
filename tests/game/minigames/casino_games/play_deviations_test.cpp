// Computer play deviations and whether a seat can afford a bet.
#include <gtest/gtest.h>

#include <vector>

#include "table_decisions_fixture.h"

namespace velra::test {
namespace {

// Fixture that calls the two guest functions under test directly: arguments go into the registers
// they read, and the answer comes back in r3. The hand, the dealer's card, the chances and the
// queued draws must be in place before a call, since the wrappers pass only the table and the
// call's own arguments.
class PlayDeviationsTest : public TableDecisionTest {
 protected:
  // Chances that only the rule's own word passes for the draws below: hit to
  // stand 3, to a double 7, to a split 5, away from a split 6.
  void SetUp() override {
    TableDecisionTest::SetUp();
    chances(3, 7, 5, 6);
  }
  // Overwrites all four chance words of the character, so a later call fully replaces the values
  // from SetUp.
  void chances(int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
    character_word(kHitToStandChance, c0);
    character_word(kToDoubleChance, c1);
    character_word(kToSplitChance, c2);
    character_word(kToNoSplitChance, c3);
  }
  // The code travels as a 32-bit word in r4, and the low word of r3 is read back as signed.
  int32_t deviate(int32_t code) {
    ctx.r3 = kTable;
    ctx.r4 = static_cast<uint32_t>(code);
    sub_82436D50(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // The factor is a double and so goes in f1, while the skip flag takes r4. The result is 1 when
  // the seat can pay and 0 when it cannot.
  int32_t affordable(uint32_t skip, double factor) {
    ctx.r3 = kTable;
    ctx.r4 = skip;
    ctx.f1 = factor;
    sub_82437308(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Points count an ace as 1, for the hand and the dealer's card alike, so {1, 5} is a soft 16.
struct DeviationCase {
  const char* what;
  int32_t code;
  std::vector<int32_t> points;
  int32_t up;
  // A draw passes only when it is below the chance: against the double chance of 7, 6 deviates and
  // 7 does not. Cases that expect no draw queue 0, which would pass if a rule were wrongly tried.
  uint32_t draw;
  int32_t expected;
  // Tells a failed chance from a rule that never applied, since both leave the code unchanged: 10
  // against 8 uses one draw, 9 against 9 none.
  uint32_t draws;  // draws made
};

TEST_F(PlayDeviationsTest, RulesTurnCodesByDealerCardHandValueAndChance) {
  const DeviationCase cases[] = {
      {"hit on 9 against 7 becomes double-or-hit", kCodeHit, {4, 5}, 7, 6, kCodeDoubleOrHit, 1},
      {"hit on 10 against 8, draw at the chance", kCodeHit, {4, 6}, 8, 7, kCodeHit, 1},
      {"hit on 9 against 9 tries no rule", kCodeHit, {4, 5}, 9, 0, kCodeHit, 0},
      {"hit on 15 becomes stand", kCodeHit, {10, 5}, 2, 2, kCodeStand, 1},
      {"hit on 15, draw at the chance", kCodeHit, {10, 5}, 7, 3, kCodeHit, 1},
      {"hit on soft 16 becomes stand", kCodeHit, {1, 5}, 10, 2, kCodeStand, 1},
      {"hit on 17 stays", kCodeHit, {10, 7}, 2, 0, kCodeHit, 0},
      {"hit on 13 stays", kCodeHit, {10, 3}, 2, 0, kCodeHit, 0},
      {"stand on soft 18 against 6", kCodeStand, {1, 7}, 6, 6, kCodeDoubleOrStand, 1},
      {"stand on hard 13 against 5", kCodeStand, {10, 3}, 5, 6, kCodeDoubleOrStand, 1},
      {"stand on hard 14 against 6 stays", kCodeStand, {10, 4}, 6, 0, kCodeStand, 0},
      {"stand on hard 12 with an ace against 5",
       kCodeStand,
       {1, 1, 10},
       5,
       6,
       kCodeDoubleOrStand,
       1},
      {"stand on 9 against 8", kCodeStand, {5, 4}, 8, 6, kCodeDoubleOrStand, 1},
      {"stand on 11 against 7 stays", kCodeStand, {5, 6}, 7, 0, kCodeStand, 0},
      {"stand on soft 18 against 7 stays", kCodeStand, {1, 7}, 7, 0, kCodeStand, 0},
      {"split of eights against 10 given up", kCodeSplit, {8, 8}, 10, 5, kCodeNoSplit, 1},
      {"split of eights against an ace given up", kCodeSplit, {8, 8}, 1, 5, kCodeNoSplit, 1},
      {"split of eights against 9, draw at the chance", kCodeSplit, {8, 8}, 9, 6, kCodeSplit, 1},
      {"split of eights against 7 stays", kCodeSplit, {8, 8}, 7, 0, kCodeSplit, 0},
      {"no split against 6 becomes a split", kCodeNoSplit, {4, 4}, 6, 4, kCodeSplit, 1},
      {"no split against 5, draw at the chance", kCodeNoSplit, {4, 4}, 5, 5, kCodeNoSplit, 1},
      {"no split against 4 stays", kCodeNoSplit, {4, 4}, 4, 0, kCodeNoSplit, 0},
      {"a double code stays", kCodeDoubleOrHit, {4, 5}, 7, 0, kCodeDoubleOrHit, 0},
  };
  for (const DeviationCase& c : cases) {
    SCOPED_TRACE(c.what);
    hand_of(c.points);
    dealer_shows(c.up);
    draws({c.draw});
    EXPECT_EQ(deviate(c.code), c.expected);
    EXPECT_EQ(draws_taken(), c.draws);
  }
}

TEST_F(PlayDeviationsTest, ChanceZeroNeverDeviatesTenAlways) {
  hand_of({10, 5});
  dealer_shows(2);
  // A hard 15 against 2 falls under the hit-to-stand rule. Over draws 0 to 9, none is below a
  // chance of 0 and all are below 10.
  for (uint32_t r = 0; r < 10; ++r) {
    chances(0, 0, 0, 0);
    draws({r});
    EXPECT_EQ(deviate(kCodeHit), kCodeHit) << r;
    chances(10, 0, 0, 0);
    // Queued again so that the second call sees the same r as the first.
    draws({r});
    EXPECT_EQ(deviate(kCodeHit), kCodeStand) << r;
  }
}

TEST_F(PlayDeviationsTest, NoCharacterOrNoSeatNeverDeviates) {
  hand_of({10, 5});
  dealer_shows(2);
  // With every chance at 10 and a draw of 0, a rule that ran would change the code, so an
  // unchanged code shows that none did.
  chances(10, 10, 10, 10);
  // A seat without a character has no row: its chances count as 0, and
  // row 9 (where its chance would lie) is not read.
  seat().character = kNoCharacter;
  put_u32(kHitToStandChance + kCharacterRowSize * kNoCharacter, 10);
  draws({0});
  EXPECT_EQ(deviate(kCodeHit), kCodeHit);
  // With every position done there is no hand: no draw, the code stays.
  seat().character = kCharacter;
  table().position = 5;
  draws({0});
  EXPECT_EQ(deviate(kCodeHit), kCodeHit);
  EXPECT_EQ(draws_taken(), 0u);
}

struct AffordCase {
  const char* what;
  uint32_t without_money;
  uint32_t skip;
  int32_t units, stake, money;
  double factor;
  int32_t expected;
};

// The bet is units times stake, then scaled: 3 x 500 x 2.0 = 3000, which 3000 covers and 2999 does
// not. In the saturating case 2,000,000,000 doubled no longer fits a signed word; wrapped, it
// would be negative and look affordable, so the expected 0 rules that out.
TEST_F(PlayDeviationsTest, AffordabilityComparesMoneyWithTheScaledBet) {
  const AffordCase cases[] = {
      {"exactly twice the bet", 0, 0, 3, 500, 3000, 2.0, 1},
      {"one less than twice the bet", 0, 0, 3, 500, 2999, 2.0, 0},
      {"half the bet", 0, 0, 3, 500, 750, 0.5, 1},
      {"below half the bet", 0, 0, 3, 500, 749, 0.5, 0},
      {"the scaled bet saturates", 0, 0, 10, 200000000, 99999999, 2.0, 0},
      {"the skip flag", 0, 1, 3, 500, 0, 2.0, 1},
      {"without money", 1, 0, 3, 500, 0, 2.0, 1},
      {"without money, a bet of 0", 1, 0, 0, 500, 0, 1.0, 1},
  };
  for (const AffordCase& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // Written for each case, zero included, so no case inherits the previous one's setting.
    put_u32(kPlayedWithoutMoney.address, c.without_money);
    bet(c.units, c.stake);
    money(c.money);
    EXPECT_EQ(affordable(c.skip, c.factor), c.expected);
  }
}

}  // namespace
}  // namespace velra::test
