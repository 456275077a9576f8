// The computer characters' decisions from the strategy tables.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "table_decisions_fixture.h"

namespace velra::test {
namespace {

// Fills small strategy tables in guest memory, gives a computer seat a hand against a dealer's up
// card, and checks the action the guest routines choose. One wrapper runs the whole decision from
// the option code in the table record; the other two enter the surrender and the play decisions
// directly. Actions come back in r3, but the surrender decision is stored in the seat and carries
// over to later calls. Random draws are scripted, so hand, up card and draws must be set before a
// call, and the number taken shows which steps ran.
constexpr uint32_t kSurrenderRows = 0x82D715A0, kSplitRows = 0x82D71740;
constexpr uint32_t kSoftRows = 0x82D718F8, kHardRows = 0x82D71A58;

// Codes for a dealer's up card of 1 (ace) to 10.
using Codes = std::array<int32_t, 10>;
constexpr Codes all(int32_t c) { return {c, c, c, c, c, c, c, c, c, c}; }

class ComputerStrategyTest : public TableDecisionTest {
 protected:
  // Tables whose rows are not in key order and whose columns differ, so that
  // a wrong row, column, key or table gives another code. Deviation chances
  // are 0: the deviation rules draw but change nothing.
  void SetUp() override {
    TableDecisionTest::SetUp();
    //                ace 2  3  4  5  6  7  8  9  10
    row(kSurrenderRows, 0, 15, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    // Code 1 surrenders and code 2 surrenders unless the hand is a pair: against 9 this row holds
    // 2, so 10 and 6 surrender while 8 and 8 do not.
    row(kSurrenderRows, 1, 16, {2, 0, 0, 0, 0, 0, 0, 0, 2, 1});
    row(kSurrenderRows, 8, 17, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    row(kSplitRows, 1, 8, {3, 3, 3, 3, 0, 0, 3, 3, 3, 3});
    // Catches a lookup by total: eights against 6 would find 16 here and split, while the row
    // keyed 8 holds 0 in that column and declines.
    row(kSplitRows, 9, 16, all(3));  // keyed by a total, which the split table never is
    // Soft keys count the ace as 1, so ace and 6 use key 7. Codes 4 and 5 hit and stand; 6 and 7
    // double, or else hit and stand respectively when doubling is not allowed.
    row(kSoftRows, 0, 7, {4, 4, 6, 6, 6, 6, 5, 5, 4, 4});
    row(kSoftRows, 2, 8, {4, 5, 7, 7, 7, 7, 5, 5, 4, 4});
    row(kHardRows, 0, 17, all(5));
    row(kHardRows, 1, 16, {4, 5, 5, 5, 5, 5, 4, 4, 4, 4});
    row(kHardRows, 2, 12, {4, 4, 4, 5, 5, 5, 4, 4, 4, 4});
    row(kHardRows, 3, 11, {4, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    row(kHardRows, 4, 9, {4, 4, 6, 6, 6, 6, 4, 4, 4, 4});
    row(kHardRows, 5, 5, all(9));  // a code that names no play
    // Should have no effect: 18 is above 17, the key of row 0, and stands for that reason. A
    // search that reached this row would hit.
    row(kHardRows, 8, 18, all(4));
    character_word(kSurrenderAdherence, 10);
    character_word(kSplitAdherence, 10);
    character_word(kDoubleAdherence, 10);
    character_word(kInsuranceAdherence, 3);
    character_word(kEvenMoneyAdherence, 4);
  }
  // A row is 44 bytes, the key and then ten codes of 4 bytes. Up card 10 is column 9, at 4 + 4 x 9
  // = 40 from the row's start.
  void row(uint32_t table, uint32_t n, int32_t key, const Codes& codes) {
    const uint32_t at = table + 44 * n;
    put_u32(at, static_cast<uint32_t>(key));
    for (uint32_t u = 0; u < 10; ++u) put_u32(at + 4 + 4 * u, static_cast<uint32_t>(codes[u]));
  }

  int32_t decide(int32_t option_code) {
    table().option = option_code;
    ctx.r3 = kTable;
    ctx.r4 = kSeat;
    sub_82434C38(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // The answer is read from the seat, not from r3. Calling the routine directly replaces an
  // earlier decision, so cases can follow each other without a reset.
  int32_t surrender_choice() {
    ctx.r3 = kTable;
    ctx.r4 = kSeat;
    sub_82434EA0(ctx, base);
    return seat().surrender_choice;
  }
  int32_t play(bool may_double) {
    ctx.r3 = kTable;
    ctx.r4 = kSeat;
    ctx.r5 = may_double ? 1 : 0;
    sub_82434FF8(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

struct SurrenderCase {
  const char* what;
  std::vector<int32_t> points;
  int32_t up;
  int32_t adherence;
  uint32_t draw;
  int32_t expected;
};

// The cases fit a surrender once draw plus adherence reaches 10: at adherence 5, a draw of 4 gives
// 9 and refuses, a draw of 5 gives 10 and accepts.
TEST_F(ComputerStrategyTest, SurrenderFollowsTheTableByTheSoftCountedTotal) {
  const SurrenderCase cases[] = {
      {"16 against 10", {10, 6}, 10, 10, 0, kSurrenderYes},
      {"adherence 5, draw 4", {10, 6}, 10, 5, 4, kSurrenderNo},
      {"adherence 5, draw 5", {10, 6}, 10, 5, 5, kSurrenderYes},
      {"unless a pair: not a pair", {10, 6}, 9, 10, 0, kSurrenderYes},
      {"unless a pair: a pair", {8, 8}, 9, 10, 0, kSurrenderNo},
      {"code 0", {10, 6}, 8, 10, 0, kSurrenderNo},
      {"soft 16 is keyed 16", {1, 5}, 10, 10, 0, kSurrenderYes},
      {"the last row", {10, 7}, 1, 10, 0, kSurrenderYes},
      {"no row", {10, 2}, 10, 10, 0, kSurrenderNo},
      {"an up card of 0", {10, 6}, 0, 10, 0, kSurrenderNo},
      {"an up card of 11", {10, 6}, 11, 10, 0, kSurrenderNo},
  };
  for (const SurrenderCase& c : cases) {
    SCOPED_TRACE(c.what);
    hand_of(c.points);
    dealer_shows(c.up);
    character_word(kSurrenderAdherence, c.adherence);
    draws({c.draw});
    EXPECT_EQ(surrender_choice(), c.expected);
    // The draw is spent even when a missing row or an up card outside 1 to 10 rules out a
    // surrender.
    EXPECT_EQ(draws_taken(), 1u);
  }
}

TEST_F(ComputerStrategyTest, AdherenceZeroNeverSurrendersSplitsOrDoublesTenAlways) {
  for (const int32_t s : {0, 10}) {
    character_word(kSurrenderAdherence, s);
    character_word(kSplitAdherence, s);
    character_word(kDoubleAdherence, s);
    const bool follows = s == 10;
    for (uint32_t r = 0; r < 10; ++r) {
      SCOPED_TRACE(testing::Message() << "adherence " << s << ", draw " << r);
      dealer_shows(10);
      hand_of({10, 6});
      draws({r});
      EXPECT_EQ(surrender_choice(), follows ? kSurrenderYes : kSurrenderNo);
      hand_of({8, 8});
      // At adherence 10 the call above has just stored a yes, which would decline the pair before
      // the split table counts.
      seat().surrender_choice = kSurrenderNo;
      // The first draw is for the split adherence, the second for the deviation rule.
      draws({r, 0});
      EXPECT_EQ(decide(kOptionPair), follows ? kActionSplit : kActionDecline);
      hand_of({5, 6});
      draws({r});
      EXPECT_EQ(play(true), follows ? kActionDouble : kActionHit);
    }
  }
}

TEST_F(ComputerStrategyTest, SurrenderIsDecidedOncePerHand) {
  hand_of({10, 6});
  dealer_shows(10);
  draws({0});
  EXPECT_EQ(decide(kOptionFirstCards), kActionSurrender);
  EXPECT_EQ(seat().surrender_choice.get(), kSurrenderYes);
  // Decided no: option 1 plays the hard table (16 against 10 hits; the
  // deviation rule for 16 draws once), without a second surrender draw.
  seat().surrender_choice = kSurrenderNo;
  // A second surrender decision would accept this 0 at adherence 10 and surrender instead of
  // hitting.
  draws({0});
  EXPECT_EQ(decide(kOptionFirstCards), kActionHit);
  EXPECT_EQ(draws_taken(), 1u);
  // Decided yes: a pair is declined without a draw.
  hand_of({8, 8});
  // The split table says 3 for eights against 10, so only the stored yes can explain the decline.
  seat().surrender_choice = kSurrenderYes;
  draws({0});
  EXPECT_EQ(decide(kOptionPair), kActionDecline);
  EXPECT_EQ(draws_taken(), 0u);
  // Undecided at a pair: the decision is made there, and a yes declines.
  seat().surrender_choice = kSurrenderUndecided;
  draws({0});
  EXPECT_EQ(decide(kOptionPair), kActionDecline);
  EXPECT_EQ(seat().surrender_choice.get(), kSurrenderYes);
}

struct SplitCase {
  const char* what;
  std::vector<int32_t> points;
  int32_t up;
  int32_t split_chance;  // of the deviation rules
  int32_t expected;
  // The adherence draw comes first; a second is taken only where a deviation rule covers the pair
  // and up card.
  uint32_t draws;
};

TEST_F(ComputerStrategyTest, SplitLooksUpThePairedCardAndDeviates) {
  const SplitCase cases[] = {
      {"eights against 10", {8, 8}, 10, 0, kActionSplit, 2},
      {"eights against 6: the table says no", {8, 8}, 6, 0, kActionDecline, 2},
      {"eights against 5 may still split", {8, 8}, 5, 10, kActionSplit, 2},
      {"twos have no row: code 0 against 5 may split", {2, 2}, 5, 10, kActionSplit, 2},
      {"twos against 4: no rule", {2, 2}, 4, 10, kActionDecline, 1},
  };
  // Left undecided, the eights against 10 would surrender first, spending a draw and declining the
  // split.
  seat().surrender_choice = kSurrenderNo;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    hand_of(c.points);
    dealer_shows(c.up);
    character_word(kToSplitChance, c.split_chance);
    draws({0, 0});
    EXPECT_EQ(decide(kOptionPair), c.expected);
    EXPECT_EQ(draws_taken(), c.draws);
  }
}

// Here a low draw accepts, the reverse of surrender: insurance at adherence 3 is taken on 2 and
// refused on 3.
TEST_F(ComputerStrategyTest, InsuranceAndEvenMoneyAreTakenBelowTheAdherence) {
  hand_of({1, 10});
  const struct {
    int32_t option;
    uint32_t draw;
    int32_t expected;
  } cases[] = {
      {kOptionInsurance, 2, kActionInsurance}, {kOptionInsurance, 3, kActionDecline},
      {kOptionEvenMoney, 3, kActionEvenMoney}, {kOptionEvenMoney, 4, kActionDecline},
      {kOptionNone, 0, kActionNone},           {7, 0, kActionNone},
  };
  for (const auto& c : cases) {
    draws({c.draw});
    EXPECT_EQ(decide(c.option), c.expected) << c.option << " " << c.draw;
  }
}

struct PlayCase {
  const char* what;
  std::vector<int32_t> points;
  int32_t up;
  bool may_double;
  int32_t expected;
  uint32_t draws;
};

// Without a usable code the two tables differ: a soft hand stands, while a hard hand hits unless
// its total is above the first key.
TEST_F(ComputerStrategyTest, PlayFollowsTheSoftOrTheHardTable) {
  const PlayCase cases[] = {
      {"18 is above the first key", {10, 8}, 2, true, kActionStand, 0},
      {"19 is above the first key", {10, 9}, 2, true, kActionStand, 0},
      {"16 against 10 hits", {10, 6}, 10, true, kActionHit, 1},
      {"16 against 5 stands", {10, 6}, 5, true, kActionStand, 0},
      {"11 against 10 doubles", {5, 6}, 10, true, kActionDouble, 1},
      {"11 against 10, no double allowed", {5, 6}, 10, false, kActionHit, 1},
      {"9 against 3 doubles", {5, 4}, 3, true, kActionDouble, 1},
      {"9 against 7 hits", {5, 4}, 7, true, kActionHit, 1},
      {"12 with an ace is hard", {1, 1, 10}, 5, true, kActionStand, 1},
      {"below all keys hits", {2, 2}, 10, true, kActionHit, 0},
      {"a hard up card of 0 hits", {10, 2}, 0, true, kActionHit, 0},
      {"a code naming no play", {3, 2}, 10, true, kActionNone, 0},
      {"soft 18 against 4 doubles", {1, 7}, 4, true, kActionDouble, 1},
      {"soft 18 against 4, no double allowed", {1, 7}, 4, false, kActionStand, 1},
      {"soft 18 against 2 stands", {1, 7}, 2, true, kActionStand, 0},
      {"soft 18 against 9 hits", {1, 7}, 9, true, kActionHit, 0},
      {"soft 17 against 3 doubles", {1, 6}, 3, true, kActionDouble, 1},
      {"soft 20 has no row: stands", {1, 9}, 10, true, kActionStand, 0},
      {"a soft up card of 0 stands", {1, 6}, 0, true, kActionStand, 0},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.what);
    hand_of(c.points);
    dealer_shows(c.up);
    draws({0});
    EXPECT_EQ(play(c.may_double), c.expected);
    EXPECT_EQ(draws_taken(), c.draws);
  }
}

TEST_F(ComputerStrategyTest, PlayActsOnTheDeviatedCode) {
  // 15 has no row: hit; the character's rule turns a hit on 15 into a stand.
  hand_of({10, 5});
  dealer_shows(2);
  character_word(kHitToStandChance, 10);
  draws({9});
  EXPECT_EQ(play(true), kActionStand);
}

// Both fallbacks are covered: 11 against 10 has code 6 and hits, soft 18 against 4 has code 7 and
// stands. The split-cards option doubles on the same hands.
TEST_F(ComputerStrategyTest, OptionThreeNeverDoubles) {
  const struct {
    std::vector<int32_t> points;
    int32_t up;
    int32_t option;
    int32_t expected;
  } cases[] = {
      {{5, 6}, 10, kOptionHitStand, kActionHit},
      {{1, 7}, 4, kOptionHitStand, kActionStand},
      {{5, 6}, 10, kOptionSplitCards, kActionDouble},
      {{1, 7}, 4, kOptionSplitCards, kActionDouble},
  };
  seat().surrender_choice = kSurrenderNo;
  for (const auto& c : cases) {
    hand_of(c.points);
    dealer_shows(c.up);
    draws({0});
    EXPECT_EQ(decide(c.option), c.expected) << c.option << " " << c.points.size() << c.up;
  }
}

TEST_F(ComputerStrategyTest, NoHandOrNoSeatDecidesNothing) {
  hand_of({10, 6});
  dealer_shows(10);
  table().position = 5;
  draws({0});
  EXPECT_EQ(decide(kOptionFirstCards), kActionNone);
  EXPECT_EQ(play(true), kActionNone);
  EXPECT_EQ(surrender_choice(), kSurrenderUndecided);
  // Restored so that the seat index is the only thing wrong in the last call.
  table().position = static_cast<int32_t>(kPosition);
  ctx.r3 = kTable;
  ctx.r4 = kSeatCount;  // no such seat
  sub_82434C38(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  // Covers all four calls, since the draws were scripted once at the start.
  EXPECT_EQ(draws_taken(), 0u);
}

}  // namespace
}  // namespace velra::test
