// The poker hand key and the suit grouping of a hand's cards.
#include <vector>

#include "poker_table_fixture.h"

namespace velra::test {
namespace {

class PokerHandKeyTest : public PokerTableTest {
 protected:
  void group_by_suit(uint32_t player, uint32_t flag) {
    ctx.r3 = kTable;
    ctx.r4 = hand_address(player);
    ctx.r5 = 5;
    ctx.r6 = flag;
    sub_8245FA90(ctx, base);
  }
  void hand_key(uint32_t player, uint32_t order) {
    ctx.r3 = kTable;
    ctx.r4 = player;
    ctx.r5 = order;
    sub_8245F8B8(ctx, base);
  }
};

TEST_F(PokerHandKeyTest, GroupsBySuitThenRanksEachSuitWithTheAceHigh) {
  // Each suit's run is ranked on its own (the nine of suit 2 stays behind the
  // three of suit 1), the ace counting 14 in both orders.
  struct Case {
    uint32_t flag;
    std::vector<Card> expected;
  };
  const Case cases[] = {
      {0, {{1, 0}, {12, 0}, {3, 1}, {9, 2}, {5, 2}}},
      {1, {{12, 0}, {1, 0}, {3, 1}, {5, 2}, {9, 2}}},
  };
  for (const Case& c : cases) {
    deal(1, {{5, 2}, {1, 0}, {9, 2}, {12, 0}, {3, 1}}, 0);
    group_by_suit(1, c.flag);
    EXPECT_EQ(hand_of(1), c.expected) << "flag " << c.flag;
  }
}

TEST_F(PokerHandKeyTest, SuitOutsideTheFourIsNeitherCountedNorRanked) {
  deal(0, {{7, 4}, {2, 1}, {13, 1}, {6, -1}, {8, 3}}, 0);
  group_by_suit(0, 0);
  EXPECT_EQ(hand_of(0), (std::vector<Card>{{6, -1}, {13, 1}, {2, 1}, {8, 3}, {7, 4}}));

  // Two cards each of suits -1 and 4 keep the order the suit sort leaves
  // them in (low first), where a ranking would put the higher card first.
  deal(0, {{3, 4}, {2, 1}, {9, 4}, {6, -1}, {11, -1}}, 0);
  group_by_suit(0, 0);
  EXPECT_EQ(hand_of(0), (std::vector<Card>{{6, -1}, {11, -1}, {2, 1}, {3, 4}, {9, 4}}));
}

TEST_F(PokerHandKeyTest, KeyAndDisplayOrderByCategory) {
  struct Case {
    const char* name;
    std::vector<Card> cards;
    uint32_t category, order, key;
    std::vector<int32_t> ranks;  // the hand's ranks afterwards
  };
  const Case cases[] = {
      {"ten to ace straight",
       {{12, 0}, {1, 3}, {10, 1}, {13, 2}, {11, 0}},
       5,
       0,
       1,
       {1, 13, 12, 11, 10}},
      {"ten to ace straight",
       {{12, 0}, {1, 3}, {10, 1}, {13, 2}, {11, 0}},
       5,
       1,
       1,
       {10, 11, 12, 13, 1}},
      {"ace to five straight", {{3, 0}, {5, 1}, {1, 2}, {4, 3}, {2, 0}}, 5, 0, 5, {5, 4, 3, 2, 1}},
      {"ace to five straight", {{3, 0}, {5, 1}, {1, 2}, {4, 3}, {2, 0}}, 5, 1, 5, {1, 2, 3, 4, 5}},
      {"ace to five straight flush",
       {{3, 2}, {5, 2}, {1, 2}, {4, 2}, {2, 2}},
       9,
       0,
       5,
       {5, 4, 3, 2, 1}},
      {"flush", {{3, 1}, {12, 1}, {1, 1}, {8, 1}, {10, 1}}, 6, 0, 1, {1, 12, 10, 8, 3}},
      {"flush", {{3, 1}, {12, 1}, {1, 1}, {8, 1}, {10, 1}}, 6, 1, 1, {3, 8, 10, 12, 1}},
      {"high card with an ace",
       {{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}},
       1,
       0,
       14,
       {9, 7, 11, 4, 1}},
      {"high card with an ace",
       {{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}},
       1,
       1,
       14,
       {4, 7, 9, 11, 1}},
      // The queen ends up neither first nor last: the key is the largest rank.
      {"high card", {{3, 0}, {12, 2}, {7, 1}, {9, 3}, {5, 0}}, 1, 0, 12, {5, 3, 7, 12, 9}},
      {"full house", {{9, 0}, {4, 1}, {9, 2}, {4, 3}, {4, 0}}, 7, 0, 4, {4, 4, 4, 9, 9}},
      {"full house", {{9, 0}, {4, 1}, {9, 2}, {4, 3}, {4, 0}}, 7, 1, 4, {4, 4, 4, 9, 9}},
      {"two pairs", {{6, 0}, {13, 1}, {1, 2}, {6, 3}, {1, 0}}, 3, 0, 1, {1, 1, 6, 6, 13}},
      {"two pairs", {{6, 0}, {13, 1}, {1, 2}, {6, 3}, {1, 0}}, 3, 1, 6, {6, 6, 1, 1, 13}},
  };
  for (const Case& c : cases) {
    deal(2, {c.cards[0], c.cards[1], c.cards[2], c.cards[3], c.cards[4]}, c.category);
    seat(2).key = 99;
    hand_key(2, c.order);
    std::vector<int32_t> ranks;
    for (const Card& card : hand_of(2)) ranks.push_back(card.rank);
    EXPECT_EQ(seat(2).key, c.key) << c.name << " order " << c.order;
    EXPECT_EQ(ranks, c.ranks) << c.name << " order " << c.order;
    EXPECT_EQ(seat(2).category, c.category) << c.name;
  }
  EXPECT_TRUE(calls_to(kHandValue).empty());
  // Player 2's neighbours keep their words.
  EXPECT_EQ(seat(1).key, 0u);
  EXPECT_EQ(seat(3).key, 0u);
}

TEST_F(PokerHandKeyTest, StraightSortsTakeTheAceLowFlagOnlyForTheWheel) {
  // Ascending display: the wheel ranks its ace as 1 (first, key 5), the
  // ten-to-ace straight as 14 (last, key 1).
  struct Case {
    const char* name;
    std::vector<Card> cards;
    uint32_t category;
    std::vector<int32_t> ranks;
    uint32_t key;
  };
  const Case cases[] = {
      {"wheel", {{3, 0}, {5, 1}, {1, 2}, {4, 3}, {2, 0}}, 5, {1, 2, 3, 4, 5}, 5},
      {"wheel flush", {{3, 2}, {5, 2}, {1, 2}, {4, 2}, {2, 2}}, 9, {1, 2, 3, 4, 5}, 5},
      {"ten to ace", {{12, 0}, {1, 3}, {10, 1}, {13, 2}, {11, 0}}, 5, {10, 11, 12, 13, 1}, 1},
  };
  for (const Case& c : cases) {
    deal(0, {c.cards[0], c.cards[1], c.cards[2], c.cards[3], c.cards[4]}, c.category);
    hand_key(0, 1);
    std::vector<int32_t> ranks;
    for (const Card& card : hand_of(0)) ranks.push_back(card.rank);
    EXPECT_EQ(ranks, c.ranks) << c.name;
    EXPECT_EQ(seat(0).key, c.key) << c.name;
  }
}

TEST_F(PokerHandKeyTest, UncachedCategoryIsClassifiedAgainButNotStored) {
  // A folded player: the classification answers 0 and the last branch runs.
  deal(1, {{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}}, 0);
  seat(1).folded = 1;
  hand_key(1, 0);
  EXPECT_EQ(seat(1).key, 14u);
  EXPECT_EQ(seat(1).category, 0u);

  // Three eights classify as three of a kind: the grouping branch puts the
  // eights first and keys on them, where the last branch would key on the king.
  deal(1, {{8, 0}, {2, 1}, {8, 2}, {13, 3}, {8, 1}}, 0);
  seat(1).folded = 0;
  hand_key(1, 0);
  std::vector<int32_t> ranks;
  for (const Card& card : hand_of(1)) ranks.push_back(card.rank);
  EXPECT_EQ(ranks, (std::vector<int32_t>{8, 8, 8, 13, 2}));
  EXPECT_EQ(seat(1).key, 8u);
  EXPECT_EQ(seat(1).category, 0u);
}

TEST_F(PokerHandKeyTest, OnlyTheFourSeatsAndTheFiveHandCardsAreTouched) {
  // Player 4 has no seat: the cards and words where its record would lie stay
  // as they are.
  deal(4, {{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}}, 1);
  seat(4).key = 77;
  hand_key(4, 0);
  EXPECT_EQ(hand_of(4), (std::vector<Card>{{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}}));
  EXPECT_EQ(seat(4).category, 1u);
  EXPECT_EQ(seat(4).key, 77u);

  // A card count word above five still sorts only the hand: the seat words
  // behind it, read as cards, would sort into the hand (suit 0).
  deal(3, {{4, 2}, {1, 3}, {9, 0}, {11, 1}, {7, 0}}, 1);
  seat(3).card_count = 9;
  seat(3).fold_marker = 0xABC;
  hand_key(3, 1);
  EXPECT_EQ(hand_of(3), (std::vector<Card>{{4, 2}, {7, 0}, {9, 0}, {11, 1}, {1, 3}}));
  EXPECT_EQ(seat(3).card_count, 9u);
  EXPECT_EQ(seat(3).fold_marker, 0xABCu);
  EXPECT_EQ(seat(3).category, 1u);
  EXPECT_EQ(seat(3).key, 14u);
}

}  // namespace
}  // namespace velra::test
