// The cards a seat keeps in the draw: the human seat's suggested holds, an
// opponent's draw evaluation with its chance of improving and give-up roll,
// and the draw-phase opponent's four-card draws.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kParams = 0x82D667C0;
constexpr uint32_t kChanceWord = 0x60000000;
constexpr uint32_t kUntouched = 0xDEADBEEF;

// The improvement chances, each its own value.
struct Chance {
  uint32_t address;
  float value;
};
constexpr Chance kFourSuited{0x823EC59C, 0.59f}, kFourOpen{0x821E2EC8, 0.28f},
    kFourGapped{0x823EC598, 0.98f}, kThreeOpen{0x823EC594, 0.94f}, kThreeSuited{0x823EC590, 0.90f},
    kThreeGapped{0x823EC58C, 0.8125f};

class PokerHoldChoicesTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    for (const Chance& c :
         {kFourSuited, kFourOpen, kFourGapped, kThreeOpen, kThreeSuited, kThreeGapped})
      put_f32(c.address, c.value);
    seat_players({0, 1, 2, 3});
    seat(1).girl_code = 5;
  }
  void opponents(uint32_t n) {
    table().player_count = 4;
    table().fold_count = 3 - n;
  }
  std::vector<uint32_t> holds(uint32_t s) {
    std::vector<uint32_t> out;
    for (const auto& card : seat(s).hand) out.push_back(card.hold.get());
    return out;
  }
  uint32_t evaluate(uint32_t mark) {
    put_u32(kChanceWord, kUntouched);
    ctx.r3 = kTable;
    ctx.r4 = 1;
    ctx.r5 = mark;
    ctx.r6 = kChanceWord;
    sub_8245BF60(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t upto(uint32_t n) { return expected_below(n + 1); }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
};

// Seat 0's holds follow its hand value after the hand is arranged face up
// (matched cards first, bigger groups first, lower ranks first); a dropped
// seat keeps all five as they lie.
TEST_F(PokerHoldChoicesTest, SuggestedHoldsOfTheHumanSeat) {
  using H = std::vector<uint32_t>;
  struct Case {
    std::vector<Card> hand;
    H held;
    int32_t first_rank;  // rank of the first card after the arrangement
  };
  const Case cases[] = {
      {{{4, 0}, {9, 0}, {9, 1}, {9, 2}, {9, 3}}, {1, 1, 1, 1, 0}, 9},   // four of a kind
      {{{4, 0}, {9, 0}, {4, 1}, {9, 2}, {12, 3}}, {1, 1, 1, 1, 0}, 4},  // two pairs
      {{{4, 0}, {9, 0}, {9, 1}, {9, 2}, {12, 3}}, {1, 1, 1, 0, 0}, 9},  // three of a kind
      {{{4, 0}, {2, 0}, {9, 1}, {9, 2}, {12, 3}}, {1, 1, 0, 0, 0}, 9},  // one pair
      {{{4, 0}, {2, 0}, {7, 1}, {9, 2}, {12, 3}}, {0, 0, 0, 0, 0}, 2},  // no pair
      {{{5, 0}, {6, 0}, {7, 1}, {8, 2}, {9, 3}}, {1, 1, 1, 1, 1}, 5},   // straight
      {{{9, 0}, {9, 1}, {9, 2}, {4, 3}, {4, 0}}, {1, 1, 1, 1, 1}, 9},   // full house
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hand[0] << " " << c.hand[1]);
    for (auto& card : seat(0).hand) card.hold = 0;
    deal(0, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 0);
    ctx.r3 = kTable;
    sub_8245BE08(ctx, base);
    EXPECT_EQ(holds(0), c.held);
    EXPECT_EQ(seat(0).hand[0].rank.get(), c.first_rank);
  }
  for (auto& card : seat(0).hand) card.hold = 0;
  deal(0, {{4, 0}, {2, 0}, {9, 1}, {9, 2}, {12, 3}}, 0);
  seat(0).folded = 1;
  ctx.r3 = kTable;
  sub_8245BE08(ctx, base);
  EXPECT_EQ(holds(0), (std::vector<uint32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(hand_of(0)[0], (Card{4, 0})) << "not arranged";
}

// Four of one suit come first, before any straight; five of one suit are
// not four. The closest straight window decides next: four in it (gapped or
// not), three without a gap, then three to a flush, then three with one gap.
// The ace counts 14 in the window of an anchor above 9.
TEST_F(PokerHoldChoicesTest, DrawEvaluationHoldsAndChances) {
  using H = std::vector<uint32_t>;
  struct Case {
    const char* name;
    std::vector<Card> hand;
    H held;
    const Chance* chance;  // nullptr: none written
  };
  const Case cases[] = {
      {"four hearts and a spade, also four to a straight",
       {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 0}},
       {1, 1, 1, 1, 0},
       &kFourSuited},
      {"four open", {{5, 0}, {6, 1}, {7, 2}, {8, 3}, {13, 0}}, {1, 1, 1, 1, 0}, &kFourOpen},
      {"four with a gap", {{5, 0}, {6, 1}, {8, 2}, {9, 3}, {13, 0}}, {1, 1, 1, 1, 0}, &kFourGapped},
      {"ace high beside 10, J, Q",
       {{1, 0}, {10, 1}, {11, 2}, {12, 3}, {4, 0}},
       {1, 1, 1, 1, 0},
       &kFourGapped},
      {"three open", {{5, 0}, {6, 1}, {7, 2}, {12, 3}, {2, 0}}, {1, 1, 1, 0, 0}, &kThreeOpen},
      {"three to a flush",
       {{2, 1}, {9, 1}, {13, 1}, {5, 0}, {11, 3}},
       {1, 1, 1, 0, 0},
       &kThreeSuited},
      {"three with one gap",
       {{5, 0}, {6, 1}, {8, 2}, {12, 3}, {2, 0}},
       {1, 1, 1, 0, 0},
       &kThreeGapped},
      // Five hearts: no four-flush; the window 9-13 holds three with gaps, so
      // the two high cards are kept, the hand sorted highest first.
      {"five of one suit", {{2, 1}, {5, 1}, {9, 1}, {11, 1}, {13, 1}}, {1, 1, 0, 0, 0}, nullptr},
  };
  opponents(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& card : seat(1).hand) card.hold = 0;
    deal(1, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 1);
    EXPECT_EQ(evaluate(1), 0u);
    EXPECT_EQ(holds(1), c.held);
    if (c.chance) {
      EXPECT_EQ(f32(kChanceWord), c.chance->value);
    } else {
      EXPECT_EQ(u32(kChanceWord), kUntouched);
    }
  }
  EXPECT_EQ(hand_of(1)[0], (Card{13, 1}));
  EXPECT_EQ(hand_of(1)[1], (Card{11, 1}));
  // No chance word: nothing is written, the holds are the same.
  deal(1, {{5, 0}, {6, 1}, {7, 2}, {8, 3}, {13, 0}}, 1);
  for (auto& card : seat(1).hand) card.hold = 0;
  ctx.r3 = kTable;
  ctx.r4 = 1;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_8245BF60(ctx, base);
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{1, 1, 1, 1, 0}));
}

// Without holds to set, a hand with no draw ends in the give-up roll: the
// character's percentage, plus 30 without a high card, halved with two
// opponents, 0 with one; the hand is left sorted and arranged by suit.
// With three opponents three in a window with two gaps roll the percentage
// first.
TEST_F(PokerHoldChoicesTest, GiveUpRollByOpponentsAndHighCards) {
  struct Case {
    uint32_t opponents, percent;
    int32_t top_rank;  // 11: no high card for two opponents, 13: one
    uint32_t chance;   // of the last roll
    bool window_roll;
  };
  const Case cases[] = {
      {1, 50, 11, 0, false}, {2, 50, 11, 40, false}, {2, 50, 13, 25, false},
      {2, 0, 11, 0, false},  {3, 50, 11, 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opponents << " " << c.percent << " " << c.top_rank);
    opponents(c.opponents);
    put_u32(kParams + 40 * 5 + 12, c.percent);
    int yes = 0;
    bool sorted = false;
    for (int k = 0; k < 30; ++k) {
      deal(1, {{2, 0}, {4, 1}, {6, 2}, {8, 3}, {c.top_rank, 0}}, 1);
      bool expected = false;
      if (c.window_roll) expected = c.percent > upto(99);
      sorted = !expected;
      if (!expected) expected = c.chance > upto(99);
      EXPECT_EQ(evaluate(0), expected ? 1u : 0u) << k;
      yes += expected;
      EXPECT_EQ(u32(kChanceWord), kUntouched);
      EXPECT_EQ(holds(1), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    }
    if (c.chance == 0) {
      EXPECT_EQ(yes, 0);
    }
    if (sorted) {
      EXPECT_EQ(hand_of(1), (std::vector<Card>{{c.top_rank, 0}, {2, 0}, {4, 1}, {6, 2}, {8, 3}}));
    }
  }
  EXPECT_EQ(next_raw(), reference());
}

// The draw-phase opponent's four-card draws: with three opponents four of a
// suit among cards 0, 2-4 or 1-4, or a connected hand without an ace (held
// after the group arrangement); with one, the first three cards when the
// middle one is an ace or a king.
TEST_F(PokerHoldChoicesTest, FourCardDraws) {
  using H = std::vector<uint32_t>;
  struct Case {
    uint32_t opponents;
    std::vector<Card> hand;
    uint32_t result;
    H held;
  };
  const Case cases[] = {
      {3, {{2, 1}, {9, 0}, {5, 1}, {7, 1}, {12, 1}}, 1, {1, 0, 1, 1, 1}},
      {3, {{2, 0}, {9, 1}, {5, 1}, {7, 1}, {12, 1}}, 1, {0, 1, 1, 1, 1}},
      {3, {{1, 0}, {9, 1}, {5, 2}, {7, 3}, {12, 0}}, 0, {0, 0, 0, 0, 0}},  // an ace
      {3, {{6, 0}, {9, 1}, {5, 2}, {7, 3}, {8, 0}}, 1, {0, 1, 1, 1, 1}},   // connected
      {3, {{6, 0}, {9, 1}, {6, 2}, {7, 3}, {8, 0}}, 1, {0, 1, 1, 1, 1}},   // a pair connects
      {3, {{6, 0}, {10, 1}, {5, 2}, {7, 3}, {8, 0}}, 0, {0, 0, 0, 0, 0}},  // 10 to 8 is a gap
      {1, {{6, 0}, {10, 1}, {1, 2}, {7, 3}, {8, 0}}, 1, {1, 1, 1, 0, 0}},
      {1, {{6, 0}, {10, 1}, {13, 2}, {7, 3}, {8, 0}}, 1, {1, 1, 1, 0, 0}},
      {1, {{6, 0}, {10, 1}, {12, 2}, {7, 3}, {8, 0}}, 0, {0, 0, 0, 0, 0}},
      {2, {{2, 1}, {9, 0}, {5, 1}, {7, 1}, {12, 1}}, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opponents << " " << c.hand[0] << " " << c.hand[2]);
    opponents(c.opponents);
    for (auto& card : seat(1).hand) card.hold = 0;
    deal(1, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 1);
    ctx.r3 = kTable;
    ctx.r4 = 1;
    sub_8245CCD0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(holds(1), c.held);
  }
  // The connected hand was sorted highest first before its holds: 8-7-6-5
  // are kept, the 9 is not.
  deal(1, {{6, 0}, {9, 1}, {5, 2}, {7, 3}, {8, 0}}, 1);
  for (auto& card : seat(1).hand) card.hold = 0;
  opponents(3);
  ctx.r3 = kTable;
  ctx.r4 = 1;
  sub_8245CCD0(ctx, base);
  EXPECT_EQ(hand_of(1), (std::vector<Card>{{9, 1}, {8, 0}, {7, 3}, {6, 0}, {5, 2}}));
}

}  // namespace
}  // namespace velra::test
