// Settling the hands against the dealer: outcomes and payouts, the dealer's
// bust and blackjack, hands ended earlier, moods, the money word's bounds,
// the computer seat's comment and the player's banner.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "table_message_probe.h"
#include "table_round_fixture.h"

namespace velra::test {
namespace {

// Bet 3 units of 7: 21. A win pays 2.5 times (52 after truncation), a
// doubled win 4.5 times (94), a doubled push the win factor (52).
constexpr int32_t kBet = 21, kWin = 52, kDoubledWin = 94;
constexpr int32_t kChips = 500, kMoney = 1000, kMood = 3;

class TableSettlementTest : public TableRoundTest {
 protected:
  void SetUp() override {
    TableRoundTest::SetUp();
    put_message(base, 1137, u"nobody");  // the win banner's text without a character
    put_f32(0x821CE4A4, 2.5f);
    put_f32(0x821CE5A0, 4.5f);
    table().state = kTableCollect;
    table().bet_units = 3;
    table().unit_stake = 7;
    counter().first.target = kBet;
    set_money(kMoney);
    for (uint32_t s = 0; s < kSeatCount; ++s) {
      seat(s).chips = kChips;
      seat(s).mood = kMood;
    }
    seat(0).hands_in_play = 1;
  }
  void dealer(std::initializer_list<int32_t> points) { fill(table().dealer, points); }
  void settle() {
    ctx.r3 = kCasinoTable;
    sub_82435360(ctx, base);
  }
  // The banner shown in text slot 1, told by its key: none, or one of the
  // five banner routines.
  std::vector<uint32_t> banners() {
    switch (shown_message_key(base)) {
      case 269: return {kWinBanner};
      case 270: return {kLoseBanner};
      case 271: return {kPushBanner};
      case 266: return {kSurrenderBanner};
      case 268: return {kInsuranceBanner};
      default: return {};
    }
  }
};

struct Outcome {
  std::initializer_list<int32_t> player, dealer;
  bool doubled;
  int32_t result, paid, mood;
};

TEST_F(TableSettlementTest, OpenHandAgainstTheDealer) {
  const Outcome rows[] = {
      {{10, 8}, {10, 9}, false, kHandLost, 0, -1},
      {{10, 9}, {10, 8}, false, kHandWon, kWin, 1},
      {{10, 9}, {10, 9}, false, kHandPush, kBet, 0},
      {{1, 7}, {10, 7}, false, kHandWon, kWin, 1},       // soft 18 beats 17
      {{10, 6}, {1, 6}, false, kHandLost, 0, -1},        // the dealer's soft 17
      {{1, 1, 10}, {10, 2}, false, kHandPush, kBet, 0},  // hard 12 with aces stays 12
      {{1, 1, 9}, {10, 10}, false, kHandWon, kWin, 1},   // hard 11 with an ace is 21
      {{10, 2}, {10, 6, 6}, false, kHandWon, kWin, 1},   // dealer bust
      {{10, 6, 6}, {10, 6, 6}, false, kHandLost, 0, -1},
      {{10, 1}, {1, 10}, false, kHandPush, kBet, 0},  // split 21 against a blackjack
      {{7, 7, 7}, {1, 10}, false, kHandLost, 0, -1},
      {{7, 7, 7}, {7, 7, 7}, false, kHandPush, kBet, 0},
      {{10, 1}, {7, 7, 7}, false, kHandPush, kBet, 0},
      {{10, 9}, {10, 8}, true, kHandWon, kDoubledWin, 2},
      {{10, 9}, {10, 9}, true, kHandPush, kWin, 0},
      {{10, 8}, {10, 9}, true, kHandLost, 0, -1},
  };
  for (const Outcome& row : rows) {
    fresh();
    fill(seat(0).hands[0], row.player);
    seat(0).hands[0].doubled = row.doubled ? 1 : 0;
    dealer(row.dealer);
    finish(scatter_record(2, 0));
    settle();
    const int32_t index = static_cast<int32_t>(&row - rows);
    CasinoHand& hand = seat(0).hands[0];
    EXPECT_EQ(hand.result, row.result) << index;
    EXPECT_EQ(seat(0).chips, kChips + row.paid) << index;
    EXPECT_EQ(money(), kMoney + row.paid) << index;
    EXPECT_EQ(seat(0).mood, kMood + row.mood) << index;
    // The bet shown leaves the table display; a payout comes onto it (kept
    // the bet would give kBet more), rolling in five frames from 0 shown.
    EXPECT_EQ(table_roll(), (CounterRoll{row.paid, row.paid / 5})) << index;
    // A lost hand scatters: the record of the player's position 2, hand 0.
    EXPECT_EQ(restarted(scatter_record(2, 0)), row.result == kHandLost) << index;
    if (row.result == kHandLost) {
      EXPECT_EQ(hand.display, scatter(2, 0)) << index;
    } else {
      EXPECT_EQ(hand.display, 0u) << index;
      EXPECT_EQ(counter().label, 1) << index;
    }
    EXPECT_EQ(table().wait, 100) << index;
  }
}

TEST_F(TableSettlementTest, DealerBustPaysEveryOpenHand) {
  sit(0, 2, {10, 5, 1});
  sit(1, 0, {10, 2});
  seat(1).hands_in_play = 2;
  fill(seat(1).hands[1], {10, 10});
  sit(2, 4, {7, 7, 7});
  sit(3, 1, {10, 10, 5});
  seat(3).hands[0].result = kHandLost;  // bust in its turn
  dealer({10, 6, 6});
  settle();
  for (uint32_t s = 0; s < 3; ++s)
    for (int32_t j = 0; j < seat(s).hands_in_play; ++j)
      EXPECT_EQ(seat(s).hands[j].result, kHandWon) << s << " " << j;
  EXPECT_EQ(seat(0).chips, kChips + kWin);
  EXPECT_EQ(seat(1).chips, kChips + 2 * kWin);
  EXPECT_EQ(seat(2).chips, kChips + kWin);
  EXPECT_EQ(seat(3).chips, kChips);
  EXPECT_EQ(seat(3).hands[0].result, kHandLost);
  EXPECT_EQ(seat(1).mood, kMood + 2);
  EXPECT_EQ(seat(3).mood, kMood - 1);
  // Only the player's payout reaches the money word.
  EXPECT_EQ(money(), kMoney + kWin);
}

TEST_F(TableSettlementTest, HandsEndedEarlierAreNotPaidAgain) {
  sit(0, 2, {10, 1});
  seat(0).hands[0].result = kHandNatural;
  sit(1, 0, {10, 10, 5});
  seat(1).hands[0].result = kHandLost;
  sit(2, 1, {10, 9});
  seat(2).hands[0].result = kHandSurrendered;
  sit(3, 3, {10, 1});
  seat(3).hands[0].result = kHandEvenMoney;
  dealer({10, 7});
  settle();
  const int32_t results[] = {kHandNatural, kHandLost, kHandSurrendered, kHandEvenMoney};
  const int32_t moods[] = {kMood + 2, kMood - 1, kMood, kMood};
  for (uint32_t s = 0; s < kSeatCount; ++s) {
    EXPECT_EQ(seat(s).hands[0].result, results[s]) << s;
    EXPECT_EQ(seat(s).hands[0].display, 0u) << s;
    EXPECT_EQ(seat(s).chips, kChips) << s;
    EXPECT_EQ(seat(s).mood, moods[s]) << s;
  }
  EXPECT_EQ(money(), kMoney);
  // The natural's payout stays on the table display; no seat is open to comment.
  EXPECT_EQ(table_roll(), (CounterRoll{kBet, 0}));
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(words_drawn(), 0u);
  EXPECT_EQ(banners(), std::vector<uint32_t>{kWinBanner});
}

TEST_F(TableSettlementTest, PlayersMoneyStaysInBounds) {
  struct Row {
    int32_t start;
    bool without_money;
    int32_t end;
  };
  for (const Row& row : {Row{99'999'990, false, 99'999'999}, Row{kMoney, true, kMoney}}) {
    fresh();
    fill(seat(0).hands[0], {10, 9});
    dealer({10, 8});
    set_money(row.start);
    put_u32(0x833B7458, row.without_money ? 1 : 0);
    settle();
    EXPECT_EQ(money(), row.end) << row.start;
    EXPECT_EQ(seat(0).chips, kChips + kWin);
    EXPECT_EQ(table_roll(), (CounterRoll{kWin, kWin / 5}));
    EXPECT_EQ(u32(kFirstMoneyWord), 0u);
  }
}

TEST_F(TableSettlementTest, OnlyThePlayerSeatedMakesNoComment) {
  fill(seat(0).hands[0], {10, 9});
  dealer({10, 8});
  settle();
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(words_drawn(), 0u);
}

TEST_F(TableSettlementTest, CommentKindOfOneHand) {
  struct Row {
    std::initializer_list<int32_t> hand, dealer;
    int32_t kind;
  };
  const Row rows[] = {
      {{10, 8}, {10, 9}, 7},   {{10, 9}, {10, 10}, 8}, {{10, 1}, {7, 7, 7}, 10},
      {{10, 10}, {10, 10}, 9}, {{10, 9}, {10, 8}, 11},
  };
  for (const Row& row : rows) {
    fresh();
    fill(seat(0).hands[0], {10, 10, 10});
    seat(0).hands[0].result = kHandLost;
    sit(1, 3, row.hand);
    dealer(row.dealer);
    settle();
    // One candidate still draws; the line's chance takes the second draw.
    EXPECT_EQ(words_drawn(), 2u) << row.kind;
    EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_of(1, row.kind), 3}})) << row.kind;
  }
}

TEST_F(TableSettlementTest, CommentKindOfSplitHandsByNetScore) {
  struct Hand {
    std::vector<int32_t> points;
    bool doubled;
  };
  struct Row {
    std::vector<Hand> hands;
    int32_t kind;
  };
  // Dealer 18: {10,9} wins, {10,7} loses, {10,8} pushes.
  const Row rows[] = {
      {{{{10, 9}, true}, {{10, 7}, false}, {{10, 7}, false}}, 9},
      {{{{10, 7}, true}, {{10, 9}, false}}, 7},
      {{{{10, 9}, false}, {{10, 8}, false}}, 11},
      {{{{10, 8}, false}, {{10, 8}, true}}, 9},
  };
  for (const Row& row : rows) {
    fresh();
    fill(seat(0).hands[0], {10, 10, 10});
    seat(0).hands[0].result = kHandLost;
    sit(1, 1, {});
    seat(1).hands_in_play = static_cast<int32_t>(row.hands.size());
    for (size_t j = 0; j < row.hands.size(); ++j) {
      fill(seat(1).hands[j], row.hands[j].points);
      seat(1).hands[j].doubled = row.hands[j].doubled ? 1 : 0;
    }
    dealer({10, 8});
    settle();
    EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_of(1, row.kind), 1}})) << row.kind;
  }
}

TEST_F(TableSettlementTest, CommenterIsDrawnAmongSeatsWithAnOpenHand) {
  fill(seat(0).hands[0], {10, 9});
  sit(1, 0, {10, 9});
  sit(2, 1, {10, 10, 5});
  seat(2).hands[0].result = kHandLost;
  sit(3, 4, {10, 9});
  dealer({10, 8});
  // Two candidates, seats 1 and 3: a draw of 0.5 takes the second.
  draws({0x80000000u});
  settle();
  EXPECT_EQ(words_drawn(), 2u);
  EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_of(3, 11), 4}}));
}

TEST_F(TableSettlementTest, PlayersBanner) {
  struct Row {
    std::vector<int32_t> results;  // seat 0's hands, already settled
    std::vector<bool> doubled;
    uint32_t banner;
    int32_t r3;
  };
  const Row rows[] = {
      {{kHandInsurancePaid}, {false}, kInsuranceBanner, -1},
      {{kHandSurrendered}, {false}, kSurrenderBanner, -1},
      {{kHandEvenMoney}, {false}, kWinBanner, 9},
      {{kHandNatural}, {false}, kWinBanner, 9},
      {{kHandLost}, {false}, kLoseBanner, -1},
      {{kHandPush}, {false}, kPushBanner, -1},
      {{kHandWon, kHandLost}, {false, true}, kPushBanner, -1},  // hands count once each
      {{kHandWon, kHandWon, kHandLost}, {false, true, false}, kWinBanner, 9},
  };
  for (const Row& row : rows) {
    fresh();
    seat(0).hands_in_play = static_cast<int32_t>(row.results.size());
    for (size_t j = 0; j < row.results.size(); ++j) {
      fill(seat(0).hands[j], {10, 8});
      seat(0).hands[j].result = row.results[j];
      seat(0).hands[j].doubled = row.doubled[j] ? 1 : 0;
    }
    dealer({10, 8});
    settle();
    EXPECT_EQ(banners(), std::vector<uint32_t>{row.banner}) << row.results[0];
    if (row.r3 == 9) {
      EXPECT_EQ(shown_message_text(base), u"nobody");
    }
  }
}

}  // namespace
}  // namespace velra::test
