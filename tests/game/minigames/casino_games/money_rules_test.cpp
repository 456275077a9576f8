// The blackjack table's money rules: bet, scaled amounts, the player's money
// and the two money-counter updates.
#include "casino_result_probe.h"
#include "current_girl_money.h"
#include "minigames/casino_games/money_rules.h"

#include <cmath>
#include <limits>

#include "table_run_fixture.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

// The kept result (0x82442290) copies the seating into the game state here.
constexpr uint32_t kMoneyWord = 0x83986DA8;  // a character's money word
constexpr uint32_t kFactor = 0x821CE4A4;

class MoneyRulesTest : public TableRunTest {
 protected:
  void SetUp() override {
    TableRunTest::SetUp();
    velra::test::make_money_girl(base, 3);
  }
  void set_bet(int32_t units, int32_t stake) {
    table().bet_units = units;
    table().unit_stake = stake;
  }
};

TEST_F(MoneyRulesTest, BetIsTheWrappingProductOfUnitsAndStake) {
  set_bet(7, 300);
  EXPECT_EQ(bet_amount(ctx, base, kTable), 2100);
  set_bet(10, 0x40000000);  // 10 * 2^30 keeps the low 32 bits: 0x80000000
  EXPECT_EQ(bet_amount(ctx, base, kTable), std::numeric_limits<int32_t>::min());
}

TEST_F(MoneyRulesTest, ScaledAmountNarrowsToSingleTruncatesAndSaturates) {
  struct Case {
    int32_t units, stake;
    float factor;
    int32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {7, 300, 1.5f, 3150},
      {1, 3, 0.9f, 2},                // 2.7 truncates, not rounds
      {1, 3, -0.9f, -2},              // truncation goes toward zero
      {1, 16777217, 1.0f, 16777216},  // the bet itself is narrowed to single
      {1, 16777215, 3.0f, 50331644},  // the product too (exact value 50331645)
      {10, 200000000, 2.0f, std::numeric_limits<int32_t>::max()},
      {1, 5, nan, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    set_bet(c.units, c.stake);
    put_f32(kFactor, c.factor);
    EXPECT_EQ(scaled_amount(ctx, base, kTable, kFactor), c.expected)
        << c.units << " x " << c.stake << " x " << c.factor;
  }
}

TEST_F(MoneyRulesTest, TakingAStakeStoresTheSumAndTheResultRecord) {
  put_u32(kMoneyWord, 500);
  arm_casino_result_probe(base);
  change_player_money(ctx, base, kTable, 0, -200, true);
  EXPECT_EQ(u32(kMoneyWord), 300u);
  // The casino block's seating words are kept in the game state.
  EXPECT_TRUE(casino_result_kept(base, kCasinoBlock + 44, kCasinoBlock + 80));
}

TEST_F(MoneyRulesTest, APayoutStoresTheSumWithoutTheResultRecord) {
  put_u32(kMoneyWord, 99999999);
  arm_casino_result_probe(base);
  // A saturated payout must not wrap the sum into a loss before the clamp.
  change_player_money(ctx, base, kTable, 0, std::numeric_limits<int32_t>::max(), false);
  EXPECT_EQ(u32(kMoneyWord), 99999999u) << "not wrapped into a loss";
  EXPECT_TRUE(casino_result_untouched(base));
}

TEST_F(MoneyRulesTest, OnlyThePlayersSeatWithMoneyChangesMoney) {
  put_u32(kMoneyWord, 500);
  change_player_money(ctx, base, kTable, 1, -200, true);
  put_u32(kPlayedWithoutMoney.address, 1);
  change_player_money(ctx, base, kTable, 0, -200, true);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MoneyRulesTest, StakeMovesFromTheMoneyToTheTableDisplay) {
  auto& counter = guest::at<MoneyPanel>(base, kMoneyPanel);
  counter.first.target = 300;
  counter.first.current = 300;
  counter.second.target = 9000;
  counter.second.current = 9000;
  show_stake(ctx, base, kTable, 0, 2100);
  // Both rolls take five frames from the amounts shown.
  EXPECT_EQ(table_roll(counter), (CounterRoll{2400, 420}));
  EXPECT_EQ(money_roll(counter), (CounterRoll{6900, -420}));
  EXPECT_TRUE(calls.empty());
  show_stake(ctx, base, kTable, 2, 2100);
  EXPECT_EQ(table_roll(counter), (CounterRoll{2400, 420}));
  EXPECT_EQ(money_roll(counter), (CounterRoll{6900, -420}));
}

TEST_F(MoneyRulesTest, PayoutDisplayEmptiesTheTableAfterASettledFirstHand) {
  struct Case {
    int32_t first_result, current_hand, current_result;
    bool emptied;
    int32_t mode;
  };
  const Case cases[] = {
      {kHandWon, 0, kHandWon, false, 1},
      {kHandNatural, 0, kHandNatural, true, 1},
      {kHandSurrendered, 0, kHandSurrendered, true, 1},
      {kHandInsurancePaid, 0, kHandInsurancePaid, true, 3},
      {kHandLost, 2, kHandInsurancePaid, false, 3},      // the current hand decides the mode
      {kHandEvenMoney, 5, kHandInsurancePaid, true, 1},  // no hand 5: mode 1
  };
  for (const Case& c : cases) {
    calls.clear();
    CasinoSeat& player = table().seats[0];
    for (CasinoHand& h : player.hands) h.result = kHandOpen;
    player.hands[0].result = c.first_result;
    if (c.current_hand < 3) player.hands[c.current_hand].result = c.current_result;
    put_u32(kTable + 12 + 5 * 332 + 320, kHandInsurancePaid);  // "hand 5" past the seat's hands
    table().hand = c.current_hand;
    auto& counter = guest::at<MoneyPanel>(base, kMoneyPanel);
    guest::fill_guest(base, kMoneyPanel, 0, sizeof(MoneyPanel));
    counter.first.target = 650;
    counter.first.current = 650;
    show_payout(ctx, base, kTable, 0, 4200);
    // Emptied, the table display rolls from 650 down to 0 and on to the
    // payout; else the payout joins the 650.
    const CounterRoll expected =
        c.emptied ? CounterRoll{4200, (4200 - 650) / 5} : CounterRoll{4850, 4200 / 5};
    EXPECT_EQ(table_roll(counter), expected) << "first result " << c.first_result;
    EXPECT_EQ(money_roll(counter), (CounterRoll{0, 0})) << "first result " << c.first_result;
    EXPECT_EQ(counter.label.get(), c.mode) << "current hand " << c.current_hand;
  }
}

TEST_F(MoneyRulesTest, PayoutDisplayIsForThePlayersSeatOnly) {
  show_payout(ctx, base, kTable, 3, 4200);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(guest::at<MoneyPanel>(base, kMoneyPanel).label.get(), 0);
}

}  // namespace
}  // namespace velra::test
