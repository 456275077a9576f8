// The opponents' betting after the draw: the position score, the two
// confidences, the bluff budget step and the basic and advanced models.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kParams = 0x82D667C0;  // 40 bytes per character
constexpr uint32_t kHandRows = 0x82D66520;
constexpr uint32_t kStrengthSteps = 0x82D669C8;
constexpr uint32_t kRaiseSizes = 0x82D66A20;
constexpr uint32_t kBasicRaises = 0x82D66730;
constexpr uint32_t kGirl = 3;  // seat 1's character

class PokerSecondRoundBettingTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    table().current_seat = 1;  // slot 1: seat 1 acts
    table().current_bet = 11;
    table().bet_cap = 20;
    table().phase = 3;
    for (uint32_t s = 0; s < 4; ++s) seat(s).round_bet = 11;
    seat(1).girl_code = kGirl;
    seat(1).category = 2;
    seat(1).key = 9;
  }
  void param(uint32_t offset, uint32_t value) { put_u32(kParams + 40 * kGirl + offset, value); }
  void strength(uint32_t h, int32_t a, int32_t b) {
    put_u32(kStrengthSteps + 8 * h, static_cast<uint32_t>(a));
    put_u32(kStrengthSteps + 8 * h + 4, static_cast<uint32_t>(b));
  }
  uint32_t call2(void (*routine)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0,
                 uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t advanced() { return call2(sub_8245B1A0, kTable); }
  uint32_t basic() { return call2(sub_8245AA40, kTable); }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t upto(uint32_t n) { return expected_below(n + 1); }
  void reseed(uint32_t seed) {
    ctx.r3 = kEngine;
    ctx.r4 = seed;
    sub_824707C0(ctx, base);
    reference.seed(seed);
  }
};

// Level with the round's opening bet: the raises since the seat's last
// decision plus the other in-hand seats' scores, not stored. Otherwise the
// place among the seats still in, walking the slots from the one after the
// dealer, stored in the seat's word.
TEST_F(PokerSecondRoundBettingTest, PositionScore) {
  // Slots 0-3 hold seats 2, 0, 3, 1; the dealer is slot 1, so the walk
  // meets seat 3, seat 1, seat 2, seat 0.
  seat_players({2, 0, 3, 1});
  table().dealer_seat = 1;
  auto score_word = [&](uint32_t s) {
    return static_cast<int32_t>(table().hand_words[2 * s + 1].get());
  };
  table().round_start_bet = 11;
  table().raise_count = 5;
  seat(2).decision_raises = 2;
  table().hand_words[1] = static_cast<uint32_t>(-2);  // seat 0
  table().hand_words[3] = 1;                          // seat 1
  table().hand_words[7] = 7;                          // seat 3, out of the hand
  seat(3).folded = 1;
  seat(2).round_bet = 11;
  EXPECT_EQ(static_cast<int32_t>(call2(sub_8245B040, kTable, 2)), 3 + 1 - 2);
  EXPECT_EQ(score_word(2), 0) << "not stored";

  struct Case {
    uint32_t seat;
    int32_t turn_order;
    std::vector<uint32_t> out;
    int32_t score;
  };
  const Case cases[] = {
      {2, 0, {}, 4 - 3},         // first in turn order: n - 3
      {2, 2, {}, 4 - 3 + 1},     // seat 3 first at 0, seat 1 after it
      {2, 2, {3}, 3 - 4},        // seat 1 the first still in, at 1
      {0, 3, {3, 1}, 2 - 5},     // seat 2 the first still in, at 2
      {1, 1, {}, 4 - 3},         // seat 3 first at 0, nobody after it
      {0, 3, {3, 1, 2}, 1 - 4},  // nobody else in
  };
  table().round_start_bet = 12;  // every stake of 11 is below it
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << " out " << c.out.size());
    for (uint32_t s = 0; s < 4; ++s) seat(s).folded = 0;
    for (uint32_t s : c.out) seat(s).folded = 1;
    table().fold_count = static_cast<uint32_t>(c.out.size());
    seat(c.seat).turn_order = c.turn_order;
    EXPECT_EQ(static_cast<int32_t>(call2(sub_8245B040, kTable, c.seat)), c.score);
    EXPECT_EQ(score_word(c.seat), c.score);
  }
  // A seat in no slot walks the four slots once and is placed last.
  seat_players({4, 4, 4, 4});
  table().player_count = 4;
  seat(1).turn_order = 2;
  table().fold_count = 0;
  for (uint32_t s = 0; s < 4; ++s) seat(s).folded = 0;
  EXPECT_EQ(static_cast<int32_t>(call2(sub_8245B040, kTable, 1)), 0);
}

// Hand confidence: the row's base plus the kind's bonus for ranks above its
// knee; a sum above 100 as an unsigned value, a negative one included, is 100.
TEST_F(PokerSecondRoundBettingTest, HandConfidenceByKindClampedUnsigned) {
  struct Case {
    int32_t base_percent, kind, rank, expected;
  };
  const Case cases[] = {
      {20, 1, 10, 36},  {20, 1, 11, 43},   {20, 2, 12, 30},  {20, 2, 13, 36},
      {20, 3, 12, 20},  {20, 3, 14, 26},   {20, 4, 10, 20},  {20, 4, 11, 25},
      {20, 5, 11, 20},  {20, 5, 12, 25},   {20, 6, 12, 24},  {20, 7, 14, 20},
      {95, 1, 14, 100}, {-16, 0, 14, 100}, {-16, 1, 14, 28},  // -16 + 44: positive again
  };
  const uint32_t row = kHandRows + 12 * 7;
  for (const Case& c : cases) {
    put_u32(row, static_cast<uint32_t>(c.base_percent));
    put_u32(row + 4, static_cast<uint32_t>(c.kind));
    EXPECT_EQ(static_cast<int32_t>(call2(sub_82458188, row, static_cast<uint32_t>(c.rank))),
              c.expected)
        << c.base_percent << " kind " << c.kind << " rank " << c.rank;
  }
}

// Raise confidence: q = (x - (a + 3 L0 / 4)) / b truncated toward zero;
// with a = 20 and L0 = 9 the knee is 26 (3 x 9 / 4 = 6.75 truncated).
TEST_F(PokerSecondRoundBettingTest, RaiseConfidenceSteps) {
  table().round_start_bet = 9;
  strength(4, 20, 3);
  struct Case {
    uint32_t x, expected;
  };
  const Case cases[] = {{26, 40}, {29, 50}, {28, 40}, {32, 60}, {35, 70},
                        {38, 80}, {60, 80}, {24, 40}, {23, 0},  {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(call2(sub_8245BB40, kTable, c.x, 4), c.expected) << c.x;
  strength(4, 20, 0);
  EXPECT_EQ(call2(sub_8245BB40, kTable, 50, 4), 40u) << "a zero step";
}

// The bluff budget: d = rand(n), n = (bet - a) / b + 1 with the bet above a
// (1 otherwise); a draw below the budget spends it, and the budget lasts while
// it is at least a draw of 0-9. A seat out of the hand ends it; no budget
// draws nothing.
TEST_F(PokerSecondRoundBettingTest, BluffBudgetStep) {
  strength(2, 5, 4);
  seat(1).round_bet = 23;  // n = 18 / 4 + 1 = 5
  int kept = 0, ended = 0;
  for (int k = 0; k < 60; ++k) {
    const uint32_t budget = 1 + k % 5;
    table().second_round_mode = budget;
    uint32_t expected = 0;
    const uint32_t d = upto(5);
    if (d < budget) {
      const uint32_t left = budget - d;
      if (left >= upto(9)) expected = left;
    }
    call2(sub_8245BA68, kTable, 1);
    EXPECT_EQ(table().second_round_mode.get(), expected) << k;
    (expected ? kept : ended)++;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(ended, 0);
  seat(1).round_bet = 5;  // not above a: n = 1
  table().second_round_mode = 3;
  const uint32_t d = upto(1);
  const uint32_t expected = d < 3 && 3 - d >= upto(9) ? 3 - d : 0;
  call2(sub_8245BA68, kTable, 1);
  EXPECT_EQ(table().second_round_mode.get(), expected);

  seat(1).folded = 1;
  table().second_round_mode = 4;
  call2(sub_8245BA68, kTable, 1);
  EXPECT_EQ(table().second_round_mode.get(), 0u);
  table().second_round_mode = 0;
  call2(sub_8245BA68, kTable, 1);
  EXPECT_EQ(next_raw(), reference()) << "the seat out and no budget drew nothing";
}

// Both models call at once when every other seat has dropped, and the
// advanced model's early drop answers 4; neither copies the raise count.
TEST_F(PokerSecondRoundBettingTest, EarlyAnswersLeaveTheDecisionCopy) {
  table().raise_count = 6;
  seat(1).decision_raises = 2;
  table().fold_count = 3;
  EXPECT_EQ(advanced(), 2u);
  EXPECT_EQ(basic(), 2u);
  EXPECT_EQ(next_raw(), reference()) << "no draw";

  // The human raised 100 past 10: the first roll (below 150) always passes;
  // seat 0's better hand makes this one not the best; the peek percentage
  // 100 and a drop resistance of 0 let every roll through.
  table().fold_count = 0;
  table().user_action_word = 110;
  seat(0).category = 5;
  param(8, 100);
  for (int k = 0; k < 3; ++k) reference();
  EXPECT_EQ(advanced(), 4u);
  EXPECT_EQ(next_raw(), reference()) << "three rolls";
  EXPECT_EQ(seat(1).decision_raises.get(), 2u);
  // With her hand the best the early drop does not apply.
  seat(0).category = 1;
  advanced();
  EXPECT_EQ(seat(1).decision_raises.get(), 6u);
}

// Under pressure (a bluff budget), with nobody to call, the advanced model
// raises the raise-size row's base, capped at cap - level, and marks itself
// on a roll below the raise confidence (80 here); with nothing to raise it
// drops a weak hand (no pair, below the king) and calls otherwise.
TEST_F(PokerSecondRoundBettingTest, PressureRaisesWithinTheCapOrDropsAWeakHand) {
  table().second_round_mode = 2;
  param(0x20, 1);
  put_u32(kRaiseSizes + 8, 3);  // row 1: base 3, spread 0
  strength(2, 0, 1);
  table().bet_cap = 13;  // room for 2
  int marked = 0;
  for (int k = 0; k < 30; ++k) {
    seat(1).raise_marker = 0;
    upto(99);                            // the early drop's first roll
    if (upto(2) != 0) upto(0), upto(0);  // the raise spread's two draws
    const bool mark = upto(99) < 80;
    EXPECT_EQ(advanced(), 3u);
    EXPECT_EQ(table().raise_amount.get(), 2u);
    EXPECT_EQ(seat(1).raise_marker.get(), mark ? 2u : 0u) << k;
    marked += mark;
  }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 30);

  put_u32(kRaiseSizes + 8, 0);  // nothing to raise
  struct Case {
    uint32_t value, rank;
    int32_t human_stake;
    uint32_t result;
  };
  const Case cases[] = {
      {1, 12, 11, 4},
      {1, 13, 11, 2},
      {2, 12, 11, 2},
      {1, 12, 10, 2},  // the human still to call: a call
  };
  for (const Case& c : cases) {
    seat(1).category = c.value;
    seat(1).key = c.rank;
    seat(0).round_bet = c.human_stake;
    table().raise_amount = 9;
    EXPECT_EQ(advanced(), c.result) << c.value << " " << c.rank << " " << c.human_stake;
    EXPECT_EQ(table().raise_amount.get(), 9u);
  }
}

// At level 12 the character's bluff roll (100 %) and a draw of 0-10 above
// the step of her strength row less her position drop the hand.
TEST_F(PokerSecondRoundBettingTest, ABluffAtLevelTwelveDrops) {
  table().current_bet = 12;
  for (uint32_t s = 0; s < 4; ++s) seat(s).round_bet = 12;
  param(0x1C, 100);
  strength(2, 0, 0);
  int bluffs = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    reseed(seed);
    upto(99);
    const bool bluff = 0 < upto(10);
    const uint32_t result = advanced();
    if (bluff) {
      EXPECT_EQ(result, 4u) << seed;
      ++bluffs;
    }
  }
  EXPECT_GT(bluffs, 0);
}

// The basic model's level-3 branch: with a hand confidence of 0 every roll
// drops (early-drop percentage 100); the same table at level 4 calls.
TEST_F(PokerSecondRoundBettingTest, BasicLevelThreeBranch) {
  param(0x1C, 100);
  for (uint32_t level : {3u, 4u}) {
    table().current_bet = level;
    for (uint32_t s = 0; s < 4; ++s) seat(s).round_bet = static_cast<int32_t>(level);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(basic(), level == 3 ? 4u : 2u) << level;
  }
}

// The basic raise is widened by 10 when the character's aggression wins its
// roll; it still never passes cap - level, and the decision copies the raise
// count.
TEST_F(PokerSecondRoundBettingTest, BasicRaiseStaysWithinTheCap) {
  table().current_bet = 15;
  for (uint32_t s = 0; s < 4; ++s) seat(s).round_bet = 15;
  table().raise_count = 4;
  param(0, 400);  // beats 4 x every roll
  for (uint32_t i = 0; i < 16; ++i) put_u32(kBasicRaises + 4 * i, 9);
  for (uint32_t cap : {20u, 40u}) {
    table().bet_cap = cap;
    table().raise_amount = 0;
    EXPECT_EQ(basic(), 3u);
    EXPECT_EQ(table().raise_amount.get(), std::min(19u, cap - 15));
    EXPECT_EQ(seat(1).decision_raises.get(), 4u);
  }
}

}  // namespace
}  // namespace velra::test
