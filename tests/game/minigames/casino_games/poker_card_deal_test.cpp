// Dealing from the shuffled deck: the next empty place of a short hand, the
// lowest replace-marked card of a full one, and -1 with nothing changed once
// the deck is used up or no card is marked.
#include <cstring>

#include "game_test.h"
#include "minigames/casino_games/poker_table.h"

namespace velra::test {
namespace {

namespace casino = velra::game::casino_games;

class PokerCardDealTest : public GameTest {
 protected:
  static constexpr uint32_t kTable = casino::kPokerTable;
  static constexpr uint32_t kSeat = kTable + 32 + 3992 * 2;

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t c = 0; c < 52; ++c) {
      casino::PokerCard& d = table().deck[c];
      d.rank = c % 13 + 1;
      d.suit = c / 13;
      d.face = 0x500 + c;
      d.handle = 0x600 + c;
      d.hold = 0;
      d.replace = 0;
      table().deal_order[c] = (c * 19 + 7) % 52;  // a fixed permutation
    }
  }
  casino::PokerTable& table() { return guest::at<casino::PokerTable>(base, kTable); }
  casino::PokerSeat& seat() { return guest::at<casino::PokerSeat>(base, kSeat); }
  int32_t deal() {
    ctx.r3 = kTable;
    ctx.r4 = kSeat;
    sub_8245F080(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  uint32_t dealt_face(int k) { return seat().hand[k].face; }
};

// Five deals fill places 0-4 in deck order; the descriptor's every word,
// handle and marks too, lands in the entry.
TEST_F(PokerCardDealTest, AShortHandFillsItsNextPlaceInDeckOrder) {
  table().next_card = 10;
  table().deck[table().deal_order[12].get()].replace = 1;  // copied as it stands
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(deal(), k);
    const uint32_t card = table().deal_order[10 + k];
    EXPECT_EQ(std::memcmp(&seat().hand[k], &table().deck[card], 24), 0) << k;
  }
  EXPECT_EQ(seat().card_count.get(), 5u);
  EXPECT_EQ(table().next_card.get(), 15u);
  EXPECT_EQ(seat().hand[2].replace.get(), 1u);
}

// A full hand with marks on cards 3 and 1 takes the next card over card 1,
// then over card 3, counting the pending replacements down; with no mark
// left the deal answers -1 and the deck position stays.
TEST_F(PokerCardDealTest, AFullHandReplacesTheLowestMarkedCard) {
  seat().card_count = 5;
  for (int k = 0; k < 5; ++k) seat().hand[k].face = 0x900 + k;
  seat().hand[3].replace = 1;
  seat().hand[1].replace = 1;
  seat().replace_left = 2;
  table().next_card = 20;
  EXPECT_EQ(deal(), 1);
  EXPECT_EQ(dealt_face(1), 0x500 + table().deal_order[20].get());
  EXPECT_EQ(seat().hand[1].replace.get(), 0u) << "the deck card's clear mark came with it";
  EXPECT_EQ(dealt_face(3), 0x903u);
  EXPECT_EQ(seat().replace_left.get(), 1u);
  EXPECT_EQ(deal(), 3);
  EXPECT_EQ(dealt_face(3), 0x500 + table().deal_order[21].get());
  EXPECT_EQ(seat().replace_left.get(), 0u);
  EXPECT_EQ(deal(), -1);
  EXPECT_EQ(table().next_card.get(), 22u);
  EXPECT_EQ(seat().card_count.get(), 5u);
}

// The 53rd deal of a deck answers -1 and leaves hand and deck position as
// they were, as does any position past the deck.
TEST_F(PokerCardDealTest, AUsedUpDeckDealsNothing) {
  for (uint32_t position : {52u, 53u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(position);
    table().next_card = position;
    seat().card_count = 2;
    seat().hand[2].face = 0x777;
    EXPECT_EQ(deal(), -1);
    EXPECT_EQ(seat().card_count.get(), 2u);
    EXPECT_EQ(dealt_face(2), 0x777u);
    EXPECT_EQ(table().next_card.get(), position);
  }
}

// A deck word outside 0-51 deals the card of its place modulo 52 instead of
// reading past the deck's descriptors.
TEST_F(PokerCardDealTest, ADeckWordPastTheDeckStaysInsideIt) {
  table().next_card = 0;
  table().deal_order[0] = 52 * 1000 + 9;
  EXPECT_EQ(deal(), 0);
  EXPECT_EQ(dealt_face(0), 0x500u + 9);
}

}  // namespace
}  // namespace velra::test
