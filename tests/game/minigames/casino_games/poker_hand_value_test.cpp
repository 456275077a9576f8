// Hand values against poker's ranking and the comparison of two hands: by
// value, then by ranks with groups before kickers, the ace-to-five straight
// lowest, and finally by the suit of the fifth card.
#include <algorithm>
#include <array>

#include "game_test.h"
#include "minigames/casino_games/poker_table.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;

constexpr int32_t A = 1, J = 11, Q = 12, K = 13;

struct Card {
  int32_t rank, suit;
};
using Hand = std::array<Card, 5>;

class PokerHandValueTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = casino::kPokerTable;
  casino::PokerSeat& seat(uint32_t i) {
    return guest::at<casino::PokerTable>(base, kTable).seats[i];
  }
  void hold(uint32_t i, const Hand& hand) {
    for (int k = 0; k < 5; ++k) {
      seat(i).hand[k].rank = hand[k].rank;
      seat(i).hand[k].suit = hand[k].suit;
    }
    seat(i).card_count = 5;
  }
  uint32_t value(uint32_t i) {
    ctx.r3 = kTable;
    ctx.r4 = i;
    sub_8245F1F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Deals both hands, stores their values as the callers do, compares.
  int32_t compare(const Hand& a, const Hand& b) {
    hold(1, a);
    hold(2, b);
    seat(1).category = value(1);
    seat(2).category = value(2);
    ctx.r3 = kTable;
    ctx.r4 = 1;
    ctx.r5 = 2;
    sub_8245F458(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // One suit for all five ranks, or suits 0, 1, 2, 3, 0.
  static Hand suited(std::array<int32_t, 5> ranks, int32_t suit = 2) {
    Hand h;
    for (int k = 0; k < 5; ++k) h[k] = {ranks[k], suit};
    return h;
  }
  static Hand mixed(std::array<int32_t, 5> ranks) {
    Hand h;
    for (int k = 0; k < 5; ++k) h[k] = {ranks[k], k % 4};
    return h;
  }
};

TEST_F(PokerHandValueTest, FiveCardsAreRankedAsPoker) {
  struct Case {
    const char* what;
    Hand hand;
    uint32_t value;
  } cases[] = {
      {"no pair", mixed({2, 7, 9, J, K}), 1},
      {"pair", mixed({9, 3, 9, K, 5}), 2},
      {"two pairs", mixed({4, J, 4, 6, J}), 3},
      {"three of a kind", mixed({8, 8, 2, 8, A}), 4},
      {"straight 5-9 shuffled", mixed({7, 5, 9, 6, 8}), 5},
      {"A-2-3-4-5 mixed", mixed({3, A, 5, 2, 4}), 5},
      {"A-10-J-Q-K mixed", mixed({Q, A, 10, K, J}), 5},
      {"Q-K-A-2-3 does not wrap", mixed({Q, K, A, 2, 3}), 1},
      {"flush", suited({2, 7, 9, J, K}), 6},
      {"full house", mixed({K, 3, K, 3, K}), 7},
      {"four of a kind", mixed({6, 6, Q, 6, 6}), 8},
      {"K-Q-J-10-9 suited", suited({K, Q, J, 10, 9}), 9},
      {"A-2-3-4-5 suited", suited({A, 2, 3, 4, 5}), 9},
      {"A-10-J-Q-K suited", suited({A, 10, J, Q, K}, 0), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hold(3, c.hand);
    seat(3).card_count = 2;  // the five places are read whatever the count says
    EXPECT_EQ(value(3), c.value);
  }
}

TEST_F(PokerHandValueTest, ADroppedSeatIsValueZeroAndLosesAsB) {
  hold(0, suited({A, 10, J, Q, K}));
  seat(0).folded = 1;
  EXPECT_EQ(value(0), 0u);
  // A dropped B loses even to a weaker A, and even when its stored value is
  // higher.
  hold(1, mixed({2, 7, 9, J, K}));
  seat(1).category = 1;
  seat(0).category = 10;
  ctx.r3 = kTable;
  ctx.r4 = 1;
  ctx.r5 = 0;
  sub_8245F458(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), 1);
  // Seat indices past the table hold no hand: value 0, and they lose.
  EXPECT_EQ(value(4), 0u);
  EXPECT_EQ(value(0x40000000), 0u);
  ctx.r3 = kTable;
  ctx.r4 = 1;
  ctx.r5 = 7;
  sub_8245F458(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), 1);
  ctx.r3 = kTable;
  ctx.r4 = 7;
  ctx.r5 = 1;
  sub_8245F458(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), -1);
}

// Different values: A - B + 1 when A is better, A - B - 1 when worse.
TEST_F(PokerHandValueTest, DifferentValuesAnswerTheirDistance) {
  EXPECT_EQ(compare(suited({2, 7, 9, J, K}), mixed({9, 3, 9, K, 5})), 6 - 2 + 1);
  EXPECT_EQ(compare(mixed({9, 3, 9, K, 5}), suited({2, 7, 9, J, K})), 2 - 6 - 1);
}

// The ace-to-five straight loses to every other straight, as A and as B,
// plain or suited.
TEST_F(PokerHandValueTest, TheWheelLosesToEveryOtherStraight) {
  for (int32_t low = 2; low <= 10; ++low) {
    SCOPED_TRACE(low);
    std::array<int32_t, 5> r;
    for (int k = 0; k < 5; ++k) r[k] = low + k == 14 ? A : low + k;
    EXPECT_LT(compare(mixed({5, 4, 3, 2, A}), mixed(r)), 0);
    EXPECT_GT(compare(mixed(r), mixed({A, 2, 3, 4, 5})), 0);
    EXPECT_LT(compare(suited({A, 2, 3, 4, 5}, 1), suited(r, 3)), 0);
  }
  // Higher straights beat lower ones by their ranks, not their suits.
  EXPECT_GT(compare(mixed({6, 7, 8, 9, 10}), Hand{{{5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 0}}}), 0);
}

// Inside a value the ranks decide, groups before kickers, the ace high.
TEST_F(PokerHandValueTest, EqualValuesGoByRanksWithGroupsFirst) {
  struct Case {
    const char* what;
    Hand a, b;
    int32_t sign;
  } cases[] = {
      {"pair of 9s over 8s with A-K-Q", mixed({2, 9, 3, 9, 4}), mixed({A, 8, K, 8, Q}), 1},
      {"pair of aces over kings", mixed({A, 5, A, 3, 2}), mixed({K, K, Q, J, 9}), 1},
      {"same pair, kicker decides", mixed({7, 7, A, 4, 2}), mixed({7, 7, K, Q, J}), 1},
      {"two pairs: top pair first", mixed({K, K, 2, 2, 3}), mixed({Q, Q, J, J, A}), 1},
      {"two pairs: then the second pair", mixed({K, K, 3, 3, 2}), mixed({K, K, 2, 2, A}), 1},
      {"full house: the trips", mixed({4, 4, 4, 2, 2}), mixed({3, 3, 3, A, A}), 1},
      {"no pair: ace high over king high", mixed({A, 2, 3, 4, 6}), mixed({K, Q, J, 9, 8}), 1},
      {"no pair: down to the fifth card", mixed({K, J, 9, 7, 3}), mixed({K, J, 9, 7, 2}), 1},
      {"flush: ace high", suited({A, 3, 5, 7, 9}, 0), suited({K, Q, J, 9, 7}, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(compare(c.a, c.b), c.sign);
    EXPECT_EQ(compare(c.b, c.a), -c.sign);
  }
}

// Equal hands go to the lower suit of card 4; equal suits go to B. Royal
// flushes are never compared by rank.
TEST_F(PokerHandValueTest, EqualHandsGoToTheLowerFifthSuitThenToB) {
  const Hand low = {{{9, 0}, {9, 1}, {K, 2}, {5, 3}, {2, 1}}};
  const Hand high = {{{9, 2}, {9, 3}, {K, 0}, {5, 0}, {2, 3}}};
  EXPECT_EQ(compare(low, high), 1);
  EXPECT_EQ(compare(high, low), -1);
  EXPECT_EQ(compare(low, low), -1);
  EXPECT_EQ(compare(suited({A, K, Q, J, 10}, 3), suited({10, J, Q, K, A}, 0)), -1);
  EXPECT_EQ(compare(suited({10, J, Q, K, A}, 0), suited({A, K, Q, J, 10}, 3)), 1);
}

// The key comparison sorts both arrays in place, largest first, then
// compares element by element as unsigned words.
TEST_F(PokerHandValueTest, KeyArraysAreSortedInPlaceAndComparedUnsigned) {
  constexpr uint32_t kA = 0x83E00000, kB = 0x83E00040;
  auto put = [&](uint32_t at, std::array<uint32_t, 5> v) {
    for (uint32_t k = 0; k < 5; ++k) put_u32(at + 4 * k, v[k]);
  };
  auto read = [&](uint32_t at) {
    std::array<uint32_t, 5> v;
    for (uint32_t k = 0; k < 5; ++k) v[k] = u32(at + 4 * k);
    return v;
  };
  struct Case {
    std::array<uint32_t, 5> a, b;
    int32_t result;
  } cases[] = {
      {{3, 9, 1, 7, 5}, {9, 7, 5, 3, 1}, 0},
      {{3, 9, 1, 7, 6}, {9, 7, 5, 3, 1}, 1},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 0x80000000u}, -1},
  };
  for (const Case& c : cases) {
    put(kA, c.a);
    put(kB, c.b);
    ctx.r4 = kA;
    ctx.r5 = kB;
    sub_8245F7B8(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), c.result);
    auto sa = c.a, sb = c.b;
    std::sort(sa.rbegin(), sa.rend());
    std::sort(sb.rbegin(), sb.rend());
    EXPECT_EQ(read(kA), sa);
    EXPECT_EQ(read(kB), sb);
  }
}

}  // namespace
}  // namespace velra::test
