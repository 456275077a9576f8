// The insurance and even-money phase of the blackjack table: one position a
// frame, then the dealer's second card decides between settling at once and
// the seats' turns.
#include <algorithm>
#include <vector>

#include "table_play_fixture.h"

namespace velra::test {
namespace {

// Both words lie in the first of a run of 48-byte rows, one per character. The computer seat's
// test adds 48 * 3 to reach the row of its character 3.
constexpr uint32_t kInsuranceAdherence = 0x82D71BFC, kEvenMoneyAdherence = 0x82D71C00;

// Starts each test in the insurance phase at the player's position, with the dealer showing an ace
// over a hidden 6. That pair is no blackjack, so the tests that go as far as the dealer's second
// card put their own points there.
class TableInsuranceTest : public TablePlayTest {
 protected:
  void SetUp() override {
    TablePlayTest::SetUp();
    table().state = cg::kTableInsurance;
    table().position = static_cast<int32_t>(kPlayerPosition);
    table().dealer.cards[0].points = 1;
    table().dealer.cards[1].points = 6;
    table().dealer.card_count = 2;
    table().hole_card_hidden = 1;
    reset_counter(kBet);
  }
  // One call is one frame of the phase. It answers at most one position, so a test calls it again
  // for each further step.
  void frame() {
    ctx.r3 = kTable;
    sub_82433740(ctx, base);
  }
  // Looks through every cue since the probe last forgot, so a test with several cases has to call
  // probe.forget() before each frame it checks.
  bool played(uint32_t cue) const {
    const auto cues = probe.cues();
    return std::find(cues.begin(), cues.end(), cue) != cues.end();
  }
};

TEST_F(TableInsuranceTest, ThePlayersAnswerMovesChipsAndDisplaysMoneyOnlyWithMoneyAtStake) {
  // The rolls hold the amount a display moves to and its step per frame, a fifth of the change.
  // `stored` lists the money words written, in order, and is empty when nothing may be stored.
  struct Case {
    const char* name;
    std::initializer_list<int32_t> cards;
    bool without_money;
    int32_t chips;
    CounterRoll table, money;
    std::vector<int32_t> stored;
    int32_t result, insured;
  };
  // The stake joins the bet on the table; even money empties the table
  // display first (else it would roll to kBet + kEvenMoney) and leaves the
  // money display alone.
  constexpr CounterRoll kStaked{kBet + kHalf, kHalf / 5}, kStakeTaken{-kHalf, -kHalf / 5};
  constexpr CounterRoll kEvenMoneyShown{kEvenMoney, (kEvenMoney - kBet) / 5};
  // The same button accepts both offers; the hand decides which one is made. 10 and 7 are offered
  // insurance, while an ace and a 10, a blackjack, are offered even money.
  const Case cases[] = {
      {"insurance", {10, 7}, false, kChips - kHalf, kStaked, kStakeTaken, {100000 - kHalf}, 0, 1},
      {"insurance without money", {10, 7}, true, kChips - kHalf, kStaked, kStakeTaken, {}, 0, 1},
      {"even money",
       {1, 10},
       false,
       kChips + kEvenMoney,
       kEvenMoneyShown,
       {0, 0},
       {100000 + kEvenMoney},
       cg::kHandEvenMoney,
       0},
      {"even money without money",
       {1, 10},
       true,
       kChips + kEvenMoney,
       kEvenMoneyShown,
       {0, 0},
       {},
       cg::kHandEvenMoney,
       0},
  };
  for (const auto& c : cases) {
    // The answer leaves its result, insured flag and chips in the seat, so the whole record is
    // cleared and the seat built again for each case.
    guest::fill_guest(base, cg::seat_address(kTable, 0), 0, sizeof(cg::CasinoSeat));
    calls.clear();
    arm_casino_result_probe(base);
    put_u32(kMoneyWord, kStartMoney);
    reset_counter(kBet);
    sit(0, kPlayerPosition, 0);
    seat(0).is_player = 1;
    hand(0, 0, c.cards);
    table().position = static_cast<int32_t>(kPlayerPosition);
    // Only the stored money depends on this flag: chips and both displays are expected to move
    // alike with it set or clear.
    put_u32(cg::kPlayedWithoutMoney.address, c.without_money ? 1 : 0);
    press(kAccept);
    frame();
    EXPECT_EQ(seat(0).chips, c.chips) << c.name;
    EXPECT_EQ(table_roll(), c.table) << c.name;
    EXPECT_EQ(money_roll(), c.money) << c.name;
    EXPECT_EQ(stored_money(), c.stored) << c.name;
    // Even money also stores money, yet leaves the casino result untouched. Only an insurance
    // stake paid with real money keeps it.
    if (c.insured && !c.without_money) {
      EXPECT_TRUE(casino_result_kept(base)) << c.name;
    } else {
      EXPECT_TRUE(casino_result_untouched(base)) << c.name;
    }
    EXPECT_EQ(seat(0).hands[0].result, c.result) << c.name;
    EXPECT_EQ(seat(0).insured, c.insured) << c.name;
    EXPECT_EQ(table().position, 3) << c.name;  // answered in the frame of the press
  }
}

// The limit is exact: kHalf - 1 declines by itself and without a sound, while kHalf is enough and
// the seat waits at position 2 for a button. The decision is not cleared between cases, so the
// second one also shows that a waiting frame overwrites the decline left by the first.
TEST_F(TableInsuranceTest, AnUnaffordableInsuranceIsDeclinedWithoutAPress) {
  hand(0, 0, {10, 7});
  const struct {
    int32_t money;
    uint32_t buttons;
    int32_t decision, position;
    bool decline_sound;
  } cases[] = {
      {kHalf - 1, 0, cg::kActionDecline, 3, false},
      {kHalf, 0, cg::kActionNone, 2, false},
      {kHalf, kDecline, cg::kActionDecline, 3, true},
  };
  for (const auto& c : cases) {
    put_u32(kMoneyWord, static_cast<uint32_t>(c.money));
    table().position = static_cast<int32_t>(kPlayerPosition);
    probe.forget();
    press(c.buttons);
    frame();
    EXPECT_EQ(seat(0).decision, c.decision) << c.money;
    EXPECT_EQ(table().position, c.position) << c.money;
    EXPECT_EQ(played(kDeclineSound), c.decline_sound) << c.money;
    EXPECT_EQ(seat(0).chips, kChips);
    EXPECT_EQ(seat(0).insured, 0);
  }
}

// The first frame only writes the decision; chips, comment and position change in the second. The
// 10 put in the character's word makes it take the offer in both cases without any draws being
// set.
TEST_F(TableInsuranceTest, AComputerAnswerActsInTheFrameAfterItIsDrawn) {
  const struct {
    std::initializer_list<int32_t> cards;
    uint32_t adherence;
    int32_t decision, chips, result, insured;
    uint32_t kind;
  } cases[] = {
      {{10, 7}, kInsuranceAdherence, cg::kActionInsurance, kChips - kHalf, 0, 1, 12},
      {{1, 10},
       kEvenMoneyAdherence,
       cg::kActionEvenMoney,
       kChips + kEvenMoney,
       cg::kHandEvenMoney,
       0,
       13},
  };
  for (const auto& c : cases) {
    // Without this the second case would start with the decision of the first already made, and
    // its first frame would not have to draw one.
    guest::fill_guest(base, cg::seat_address(kTable, 1), 0, sizeof(cg::CasinoSeat));
    sit(1, 0, 3);
    hand(1, 0, c.cards);
    put_u32(c.adherence + 48 * 3, 10);
    table().position = 0;
    probe.forget();
    frame();
    EXPECT_EQ(seat(1).decision, c.decision);
    EXPECT_EQ(seat(1).chips, kChips);
    EXPECT_EQ(table().position, 0);
    EXPECT_TRUE(spoken().empty());
    frame();
    EXPECT_EQ(seat(1).chips, c.chips);
    EXPECT_EQ(seat(1).hands[0].result, c.result);
    EXPECT_EQ(seat(1).insured, c.insured);
    EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_event(3, c.kind), 0}}));
    EXPECT_EQ(table().position, 1);
  }
  EXPECT_TRUE(stored_money().empty());  // a computer seat's chips only
  EXPECT_EQ(table_roll(), (CounterRoll{kBet, 0}));
}

TEST_F(TableInsuranceTest, EmptyPositionsAndDeclinesMoveOnAWaitHoldsEverything) {
  table().position = 1;  // empty
  frame();
  EXPECT_EQ(table().position, 2);
  // The press is made once and stays set. The held frame ignores it, and the first frame after the
  // wait is cleared takes it as the decline.
  table().wait = 3;
  hand(0, 0, {10, 7});
  press(kDecline);
  frame();
  EXPECT_EQ(table().position, 2);
  EXPECT_EQ(seat(0).decision, 0);
  table().wait = 0;
  frame();
  EXPECT_EQ(table().position, 3);
  EXPECT_EQ(table().option, cg::kOptionInsurance);
}

TEST_F(TableInsuranceTest, ADealerBlackjackPaysTheInsuranceOfOpenHandsAndSettles) {
  sit(1, 0, 3);
  sit(2, 4, 5);
  hand(0, 0, {10, 7});
  hand(1, 0, {1, 10});
  hand(2, 0, {9, 9});
  seat(0).insured = 1;
  // Marked insured on purpose: the even-money result, not a clear flag, has to keep this seat from
  // being paid.
  seat(1).insured = 1;
  seat(1).hands[0].result = cg::kHandEvenMoney;  // took even money
  // Position 5 is past the last of positions 0 to 4, so this frame goes straight to the dealer's
  // second card.
  table().position = 5;
  table().dealer.cards[1].points = 10;
  // Changing a card's points does not update the totals, so they are set by hand: hard total 11
  // with an ace counts as 21.
  table().dealer.hard_total = 11;
  table().dealer.has_ace = 1;
  frame();
  EXPECT_EQ(table().hole_card_hidden, 0);
  EXPECT_EQ(cg::display_kind(table().dealer.display), cg::kDisplayHoleCardReveal);
  EXPECT_EQ(table().state, cg::kTableCollect);
  EXPECT_EQ(seat(0).hands[0].result, cg::kHandInsurancePaid);
  EXPECT_EQ(seat(0).chips, kChips + kInsurancePaid);
  EXPECT_EQ(stored_money(), std::vector<int32_t>{100000 + kInsurancePaid});
  // The table display is emptied, then shows the insurance paid.
  EXPECT_EQ(table_roll(), (CounterRoll{kInsurancePaid, (kInsurancePaid - kBet) / 5}));
  EXPECT_EQ(counter().label, 3);
  // Even money taken keeps its result through the settlement and is not
  // paid again; the open hand is settled against the dealer's 21 at once.
  EXPECT_EQ(seat(1).hands[0].result, cg::kHandEvenMoney);
  EXPECT_EQ(seat(1).chips, kChips);
  // This seat has 18 and no insurance, so it simply loses to the 21.
  EXPECT_EQ(seat(2).hands[0].result, cg::kHandLost);
  EXPECT_EQ(seat(2).chips, kChips);
  EXPECT_EQ(table().wait, 100);  // the settlement's wait
}

TEST_F(TableInsuranceTest, WithoutADealerBlackjackNothingIsPaidAndTheTurnsBegin) {
  hand(0, 0, {10, 7});
  seat(0).insured = 1;
  table().position = 5;
  // Ace and 9 make 20, one short of a blackjack, so the insured seat gets nothing back and its
  // hand stays open for the turns.
  table().dealer.cards[1].points = 9;
  // Leftovers of earlier idle talk, chosen to differ from the 4 and 0 expected below so that the
  // reset shows.
  table().last_idle_talker = 1;
  table().idle_frames = 77;
  frame();
  EXPECT_EQ(table().state, cg::kTableSeatTurns);
  EXPECT_EQ(table().hole_card_hidden, 1);
  EXPECT_EQ(seat(0).hands[0].result, cg::kHandOpen);
  EXPECT_EQ(seat(0).chips, kChips);
  EXPECT_EQ(table_roll(), (CounterRoll{kBet, 0}));
  // The turns start afresh: the idle talk has no last talker.
  EXPECT_EQ(table().last_idle_talker, 4);
  EXPECT_EQ(table().idle_frames, 0);
  EXPECT_EQ(table().position, 0);
  EXPECT_EQ(table().wait, 0);
}

}  // namespace
}  // namespace velra::test
