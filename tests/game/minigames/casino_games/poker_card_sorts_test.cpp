// The card sorts: highest first, lowest first (the ace 14 or 1) and the
// grouped sort, all moving whole entries with the exchange sort's order of
// swaps, and never past the five cards of a hand.
#include <array>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/poker_table.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;

constexpr int32_t A = 1, J = 11, Q = 12, K = 13;
constexpr uint32_t kCards = 0x83E00000;

class PokerCardSortsTest : public GameTest {
 protected:
  casino::PokerCard& card(uint32_t k) {
    return guest::at<casino::PokerCard>(base, kCards + 24 * k);
  }
  // Cards of the given ranks, face word 0x100 + place, the other words
  // telling the entries apart; a sixth entry guards the end of the hand.
  void lay(std::vector<int32_t> ranks) {
    for (uint32_t k = 0; k < 6; ++k) {
      const int32_t rank = k < ranks.size() ? ranks[k] : 2;
      card(k).rank = rank;
      card(k).suit = k % 4;
      card(k).face = 0x100 + k;
      card(k).handle = 0x200 + k;
      card(k).hold = 0x300 + k;
      card(k).replace = 0x400 + k;
    }
  }
  void sort(void (*routine)(PPCContext&, uint8_t*), int32_t count, uint32_t flag) {
    ctx.r3 = 0xDEAD0000;
    ctx.r4 = kCards;
    ctx.r5 = guest::sign_extend(count);
    ctx.r6 = flag;
    routine(ctx, base);
  }
  std::vector<int32_t> ranks(uint32_t n = 5) {
    std::vector<int32_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(card(k).rank);
    return out;
  }
  std::vector<uint32_t> places(uint32_t n = 5) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < n; ++k) out.push_back(card(k).face - 0x100);
    return out;
  }
  // Every word of an entry moved with its face word.
  void expect_whole_entries(uint32_t n = 6) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t from = card(k).face - 0x100;
      EXPECT_EQ(card(k).suit.get(), int32_t(from % 4)) << k;
      EXPECT_EQ(card(k).handle.get(), 0x200 + from) << k;
      EXPECT_EQ(card(k).hold.get(), 0x300 + from) << k;
      EXPECT_EQ(card(k).replace.get(), 0x400 + from) << k;
    }
  }
};

TEST_F(PokerCardSortsTest, RankSortsPutTheAceHighOrLow) {
  using V = std::vector<int32_t>;
  struct Case {
    const char* what;
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t flag;
    V want;
  } cases[] = {
      {"descending, ace 14", sub_8245FCC0, 0, {A, K, 9, 5, 2}},
      {"descending, ace 1", sub_8245FCC0, 1, {K, 9, 5, 2, A}},
      {"ascending, ace 14", sub_8245FDB8, 0, {2, 5, 9, K, A}},
      {"ascending, ace 1", sub_8245FDB8, 7, {A, 2, 5, 9, K}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay({5, A, K, 2, 9});
    sort(c.routine, 5, c.flag);
    EXPECT_EQ(ranks(), c.want);
    expect_whole_entries();
  }
}

// The exchange sort swaps entry i with every later entry that beats it, so
// equal ranks can change places: 5, 5', 9 sorts to 9, 5', 5 (a stable sort
// would keep 5 before 5').
TEST_F(PokerCardSortsTest, EqualRanksFollowTheExchangeSortsSwaps) {
  lay({5, 5, 9});
  sort(sub_8245FCC0, 3, 0);
  EXPECT_EQ(places(3), (std::vector<uint32_t>{2, 1, 0}));
  lay({9, 5, 5});
  sort(sub_8245FCC0, 3, 0);
  EXPECT_EQ(places(3), (std::vector<uint32_t>{0, 1, 2})) << "equal ranks are never swapped";
}

// The count bounds the run: 3 sorts the first three, 0 and negative counts
// nothing, and a count past the hand's five cards sorts only the five.
TEST_F(PokerCardSortsTest, TheCountBoundsTheRunToTheHand) {
  struct Case {
    int32_t count;
    std::vector<int32_t> want;
  } cases[] = {
      {3, {K, 7, 3, Q, A, 2}}, {0, {3, 7, K, Q, A, 2}},    {-2, {3, 7, K, Q, A, 2}},
      {6, {A, K, Q, 7, 3, 2}}, {1000, {A, K, Q, 7, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    lay({3, 7, K, Q, A});
    card(5).rank = 2;
    sort(sub_8245FCC0, c.count, 0);
    EXPECT_EQ(ranks(6), c.want);
    EXPECT_EQ(card(5).face.get(), 0x105u) << "the entry after the hand stays";
  }
}

TEST_F(PokerCardSortsTest, TheGroupedSortBringsGroupsFirst) {
  using V = std::vector<int32_t>;
  struct Case {
    const char* what;
    uint32_t flag;
    V hand, want;
  } cases[] = {
      // Keys rank + weight: kings 27, fives 19, the lone ace 14.
      {"A-K-K-5-5, flag 0", 0, {A, K, 5, K, 5}, {K, K, 5, 5, A}},
      {"trips before a higher pair", 0, {K, 3, K, 3, 3}, {3, 3, 3, K, K}},
      {"pair of aces first, then high to low", 0, {4, A, J, A, 9}, {A, A, J, 9, 4}},
      {"no group: high to low, ace high", 0, {4, A, J, 2, 9}, {A, J, 9, 4, 2}},
      // Keys rank - weight, smallest first: fives -22, kings -14, ace 1.
      {"A-K-K-5-5, flag 1", 1, {A, K, 5, K, 5}, {5, 5, K, K, A}},
      {"flag 1: bigger group first", 1, {2, K, K, K, 2}, {K, K, K, 2, 2}},
      {"flag 1: singles low to high, ace last", 1, {2, 9, A, 7, 4}, {2, 4, 7, 9, A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay(c.hand);
    sort(sub_8245FEB0, 5, c.flag);
    EXPECT_EQ(ranks(), c.want);
    expect_whole_entries();
  }
}

}  // namespace
}  // namespace velra::test
