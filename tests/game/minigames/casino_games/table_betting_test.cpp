// Betting, the start of a deal, the initial deal, the entry into the seats'
// turns and the dealer's turn of the blackjack table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "table_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPad = 0x839848D8;  // the default pad record of slot 0
constexpr uint32_t kSoundIds = 0x83400000;
constexpr uint32_t kDealSound = 77;
constexpr int32_t kStake = 7, kChips = 500;

class TableBettingTest : public TableRoundTest {
 protected:
  void SetUp() override {
    TableRoundTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_u32(0x839866A0, kSoundIds);
    put_u32(kSoundIds + 0x158, kDealSound);
    ready_sound({kDealSound});
    table().state = kTableBetting;
    table().unit_stake = kStake;
    for (uint32_t s = 0; s < kSeatCount; ++s) seat(s).chips = kChips;
  }
  void buttons(uint32_t pressed, uint32_t held) {
    put_u32(kPad + 8, pressed);
    put_u32(kPad + 16, held);
  }
  uint32_t bet_frame() {
    ctx.r3 = kCasinoTable;
    sub_82433138(ctx, base);
    return guest::r32(ctx.r3);
  }
  void deal_frame() {
    table().wait = 0;
    ctx.r3 = kCasinoTable;
    sub_82433598(ctx, base);
  }
  void dealer_frame() {
    table().wait = 0;
    ctx.r3 = kCasinoTable;
    sub_82435280(ctx, base);
  }
};

TEST_F(TableBettingTest, BettingButtons) {
  struct Row {
    int32_t units, money;
    bool without_money;
    uint32_t pressed, held;
    int32_t units_after;
    bool raised, dealt;
    uint32_t result;
  };
  const Row rows[] = {
      // The tenth unit, exactly affordable, starts the deal in the same frame.
      {9, 70, false, 0, 0x10, 10, true, true, 0},
      {9, 69, false, 0, 0x100, 9, false, false, 0},  // too little money: nothing changes
      {9, 0, true, 0, 0x10, 10, true, true, 0},      // without money it is not tested
      {10, 1000, false, 0, 0x10, 10, false, false, 0},
      {3, 1000, false, 0x40, 0x100, 4, true, false, 0},  // raise held with deal: only raises
      {3, 1000, false, 0x20, 0x10, 4, true, false, 0},   // raise held with leave: only raises
      {0, 1000, false, 0x40, 0, 0, false, false, 0},     // no deal without a bet
      {2, 1000, false, 0x40, 0, 2, false, true, 0},
      {2, 1000, false, 0x220, 0, 2, false, false, 0},  // no leaving with a bet placed
      {0, 1000, false, 0x200, 0, 0, false, false, 1},
      {0, 1000, false, 0x20, 0, 0, false, false, 1},
  };
  for (const Row& row : rows) {
    fresh();
    const int index = static_cast<int>(&row - rows);
    table().bet_units = row.units;
    set_money(row.money);
    put_u32(0x833B7458, row.without_money ? 1 : 0);
    buttons(row.pressed, row.held);
    auto& presentation = guest::at<TablePresentation>(base, kPresentation);
    presentation.collecting = 1;
    presentation.collect_count = 6;
    EXPECT_EQ(bet_frame(), row.result) << index;
    EXPECT_EQ(table().prompt_waiting, 1) << index;
    EXPECT_EQ(table().bet_units, row.units_after) << index;
    // A raise moves one unit from the money to the table display, in five
    // frames (7 is no chip value).
    const CounterRoll shown = row.raised ? CounterRoll{kStake, kStake / 5} : CounterRoll{0, 0};
    const CounterRoll taken = row.raised ? CounterRoll{-kStake, -kStake / 5} : CounterRoll{0, 0};
    EXPECT_EQ(table_roll(), shown) << index;
    EXPECT_EQ(money_roll(), taken) << index;
    EXPECT_EQ(table().state, row.dealt ? kTableDeal : kTableBetting) << index;
    EXPECT_EQ(sound.cues(), row.dealt ? std::vector<uint32_t>{kDealSound} : std::vector<uint32_t>{})
        << index;
    // The deal shuffles: 104 draws, all 0 here, give the shoe 0, 103, 102, ...
    EXPECT_EQ(words_drawn(), row.dealt ? kCardCount : 0u) << index;
    EXPECT_EQ(table().shoe[1], row.dealt ? 103 : 0) << index;
    // Every frame that stays resets the presentation: the collect count ends.
    EXPECT_EQ(presentation.collecting, row.result == 0 ? 0 : 1) << index;
    EXPECT_EQ(presentation.collect_count, row.result == 0 ? 0 : 6) << index;
  }
}

TEST_F(TableBettingTest, DealStartTakesTheStakes) {
  table().bet_units = 3;  // 21
  sit(1, 0, {10, 9});
  sit(2, 4, {5, 5});
  fill(seat(0).hands[0], {10, 10});
  fill(table().dealer, {1, 10});
  table().dealer.result = kHandLost;
  table().position = 5;
  table().wait = 3;
  table().after_speech_wait = 4;
  table().pending_comment = 12;
  set_money(1000);
  // The comment's draw comes after the shuffle's 104: 0.5 of 2 seats picks
  // seat 2; its line's chance takes one more.
  std::vector<uint32_t> words(kCardCount, 0);
  words.push_back(0x80000000u);
  draws(words);
  ctx.r3 = kCasinoTable;
  sub_824332E8(ctx, base);

  for (uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(seat(s).chips, kChips - 21) << s;
    EXPECT_EQ(seat(s).hands[0].card_count, 0) << s;
  }
  EXPECT_EQ(seat(3).chips, kChips);
  EXPECT_EQ(money(), 1000 - 21);
  EXPECT_TRUE(casino_result_kept(base, kCasinoBlock + 44, kCasinoBlock + 80));  // its seating
  EXPECT_EQ(table_roll(), (CounterRoll{0, 0}));
  EXPECT_EQ(money_roll(), (CounterRoll{0, 0}));
  EXPECT_EQ(table().dealer.card_count, 0);
  EXPECT_EQ(table().dealer.result, kHandOpen);
  EXPECT_EQ(table().hole_card_hidden, 1);
  EXPECT_EQ(seat(0).is_player, 1);
  EXPECT_EQ(table().position, 0);
  EXPECT_EQ(table().wait, 0);
  EXPECT_EQ(table().after_speech_wait, 0);
  EXPECT_EQ(table().pending_comment, kNoComment);
  EXPECT_EQ(words_drawn(), kCardCount + 2);
  // Seat 2 says its deal line at position 4; the speech flag the voice set is
  // cleared.
  EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_of(2, 3), 4}}));
  EXPECT_EQ(table().speaking, 0);
}

TEST_F(TableBettingTest, DealStartMoneyStaysInBounds) {
  struct Row {
    int32_t money;
    bool without_money;
    int32_t after;
    size_t records;
  };
  for (const Row& row : {Row{10, false, 0, 1}, Row{1000, true, 1000, 0}}) {
    fresh();
    table().bet_units = 3;
    set_money(row.money);
    put_u32(0x833B7458, row.without_money ? 1 : 0);
    ctx.r3 = kCasinoTable;
    sub_824332E8(ctx, base);
    EXPECT_EQ(money(), row.after) << row.money;
    EXPECT_EQ(seat(0).chips, kChips - 21);
    if (row.records == 1) {
      EXPECT_TRUE(casino_result_kept(base)) << row.money;
    } else {
      EXPECT_TRUE(casino_result_untouched(base)) << row.money;
    }
    // One seat in use: no comment is drawn.
    EXPECT_TRUE(spoken().empty());
    EXPECT_EQ(words_drawn(), kCardCount);
  }
}

TEST_F(TableBettingTest, InitialDealServesEachPositionTwiceThenTheDealer) {
  sit(1, 0, {});
  stack_shoe({10, 6, 10, 10, 1, 5});
  seat(0).mood = 3;
  seat(1).mood = 3;
  for (uint32_t record : {deal_record(0, 0), deal_record(2, 0), deal_record(5, 0)}) finish(record);
  table().state = kTableDeal;
  // Frames: 2 cards for position 0, skip 1, 2 cards for 2, skip 3 and 4,
  // step to the dealer, 2 dealer cards, then the phase choice.
  const int32_t hole_ace_frames = 2 + 1 + 1 + 2 + 1 + 1 + 1 + 2;
  for (int32_t f = 0; f < hole_ace_frames; ++f) deal_frame();
  const CasinoHand& h1 = seat(1).hands[0];
  const CasinoHand& h0 = seat(0).hands[0];
  EXPECT_EQ(h1.card_count, 2);
  EXPECT_EQ(h1.hard_total, 16);
  EXPECT_EQ(h1.cards[1].display, dealt_card(0, 0));
  EXPECT_EQ(h0.card_count, 2);
  EXPECT_EQ(h0.hard_total, 20);
  EXPECT_EQ(h0.cards[0].display, dealt_card(2, 0));
  EXPECT_EQ(seat(0).hands_in_play, 1);
  EXPECT_EQ(seat(1).hands_in_play, 1);
  EXPECT_EQ(table().dealer.card_count, 2);
  EXPECT_EQ(table().dealer.display, dealt_card(5, 0));
  for (uint32_t record : {deal_record(0, 0), deal_record(2, 0), deal_record(5, 0)})
    EXPECT_TRUE(restarted(record)) << std::hex << record;
  // Each seat's mood follows its own hand, not doubled: 16 lowers it, 20
  // raises it by one.
  EXPECT_EQ(seat(1).mood, 2);
  EXPECT_EQ(seat(0).mood, 4);
  // The dealer shows an ace: insurance.
  EXPECT_EQ(table().state, kTableDeal);
  seat(0).decision = 8;
  seat(1).decision = 8;
  table().option = 6;
  deal_frame();
  EXPECT_EQ(table().state, kTableInsurance);
  EXPECT_EQ(table().wait, 10);
  EXPECT_EQ(table().position, 0);
  EXPECT_EQ(table().option, 0);
  EXPECT_EQ(seat(0).decision, 0);
  EXPECT_EQ(seat(1).decision, 0);
}

TEST_F(TableBettingTest, InitialDealWaitsForTheCardsAndComments) {
  stack_shoe({10, 6});
  table().wait = 1;
  ctx.r3 = kCasinoTable;
  sub_82433598(ctx, base);
  table().wait = 0;
  table().pending_comment = 40;
  sub_82433598(ctx, base);
  EXPECT_EQ(table().next_card, 0);
  EXPECT_EQ(table().position, 0);
  table().pending_comment = kNoComment;
  sub_82433598(ctx, base);
  EXPECT_EQ(table().position, 1);  // position 0 is empty
  sub_82433598(ctx, base);
  sub_82433598(ctx, base);
  EXPECT_EQ(table().next_card, 1);
  EXPECT_EQ(table().wait, 10);
}

TEST_F(TableBettingTest, InitialDealFromAnEmptyShoeMovesOn) {
  table().state = kTableDeal;
  table().next_card = static_cast<int32_t>(kCardCount);
  for (int f = 0; f < 6 && table().state == kTableDeal; ++f) deal_frame();
  EXPECT_EQ(table().state, kTableSeatTurns);
  EXPECT_EQ(seat(0).hands[0].card_count, 0);
  EXPECT_EQ(table().dealer.card_count, 0);
}

TEST_F(TableBettingTest, DealerWithoutAceShowingStartsTheSeatsTurns) {
  fill(seat(0).hands[0], {10, 9});
  fill(table().dealer, {10, 1});  // the ace is the hole card
  table().position = 5;
  table().hand = 2;
  table().split_deals = 2;
  table().next_hand_ready = 1;
  table().last_idle_talker = 1;
  table().idle_frames = 33;
  seat(0).decision = 2;
  put_u32(0x8228B95C, 40);
  draws({0x80000000u});  // 0.5 of 41 outcomes: 20
  deal_frame();
  EXPECT_EQ(table().state, kTableSeatTurns);
  EXPECT_EQ(table().position, 0);
  EXPECT_EQ(table().hand, 0);
  EXPECT_EQ(table().split_deals, 0);
  EXPECT_EQ(table().next_hand_ready, 0);
  EXPECT_EQ(seat(0).decision, 0);
  EXPECT_EQ(table().idle_frames, 0);
  EXPECT_EQ(table().last_idle_talker, 4);
  EXPECT_EQ(table().idle_deadline, 170);
  EXPECT_EQ(table().speaking, 0);  // no comment voice plays
}

TEST_F(TableBettingTest, DealerDrawsBelow17AndStandsOnSoft17) {
  struct Row {
    std::initializer_list<int32_t> dealer, shoe;
    int32_t cards_after;
  };
  const Row rows[] = {
      {{1, 6}, {5}, 2},         // soft 17 stands
      {{1, 5}, {1, 9}, 3},      // soft 16 draws; the second ace makes a soft 17
      {{10, 2}, {1, 3, 9}, 5},  // 13, 16, 25
      {{1, 6, 10}, {5}, 3},     // hard 17
      {{10, 6}, {1, 10}, 3},    // 16 + ace counts 17
  };
  for (const Row& row : rows) {
    fresh();
    table().state = kTableDealerTurn;
    seat(0).hands_in_play = 1;
    fill(seat(0).hands[0], {10, 10});
    fill(table().dealer, row.dealer);
    stack_shoe(row.shoe);
    for (int f = 0; f < 8 && table().state == kTableDealerTurn; ++f) dealer_frame();
    EXPECT_EQ(table().state, kTableCollect) << row.cards_after;
    EXPECT_EQ(table().dealer.card_count, row.cards_after);
    // The settlement ran.
    EXPECT_NE(seat(0).hands[0].result, kHandOpen);
    EXPECT_EQ(table().wait, 100);
  }
}

TEST_F(TableBettingTest, DealerTurnsTheHoleCardFirst) {
  table().state = kTableDealerTurn;
  fill(table().dealer, {10, 2});
  table().hole_card_hidden = 1;
  stack_shoe({5});
  finish(kHoleCardRecord);
  finish(deal_record(5, 0));
  table().wait = 2;
  ctx.r3 = kCasinoTable;
  sub_82435280(ctx, base);
  EXPECT_EQ(table().hole_card_hidden, 1);
  dealer_frame();
  EXPECT_EQ(table().hole_card_hidden, 0);
  EXPECT_EQ(table().dealer.display, kHoleCardHandle);
  EXPECT_TRUE(restarted(kHoleCardRecord));
  EXPECT_FALSE(restarted(deal_record(5, 0)));
  EXPECT_EQ(table().dealer.card_count, 2);
  dealer_frame();
  EXPECT_EQ(table().dealer.card_count, 3);
  EXPECT_EQ(table().dealer.display, dealt_card(5, 0));
  EXPECT_TRUE(restarted(deal_record(5, 0)));
  EXPECT_EQ(table().wait, 10);
}

TEST_F(TableBettingTest, EmptyShoeEndsTheDealersTurn) {
  table().state = kTableDealerTurn;
  seat(0).hands_in_play = 1;
  fill(seat(0).hands[0], {10, 9});
  fill(table().dealer, {10, 2});
  table().next_card = static_cast<int32_t>(kCardCount);
  dealer_frame();
  EXPECT_EQ(table().state, kTableCollect);
  EXPECT_EQ(table().dealer.card_count, 2);
  EXPECT_EQ(seat(0).hands[0].result, kHandWon);
}

// The start of the seats' turns clears the decisions of the seats in use
// and of no seat past them.
TEST_F(TableBettingTest, TurnsStartClearsOnlyTheDecisionsOfTheSeatsInUse) {
  table().seats_in_use = 2;
  for (uint32_t s = 0; s < kSeatCount; ++s) seat(s).decision = 5;
  table().position = 3;
  table().hand = 1;
  table().idle_frames = 40;
  ctx.r3 = kCasinoTable;
  sub_82433C08(ctx, base);
  EXPECT_EQ(seat(0).decision.get(), 0);
  EXPECT_EQ(seat(1).decision.get(), 0);
  EXPECT_EQ(seat(2).decision.get(), 5);
  EXPECT_EQ(seat(3).decision.get(), 5);
  EXPECT_EQ(table().position.get(), 0u);
  EXPECT_EQ(table().hand.get(), 0u);
  EXPECT_EQ(table().idle_frames.get(), 0);
}

}  // namespace
}  // namespace velra::test
