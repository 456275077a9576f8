// The blackjack table's cards: the two-deck card table, the shuffle of the
// shoe, dealing, the value without the last card and the step to the next
// hand.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "minigames/casino_games/display_handles.h"
#include "minigames/volleyball/random_draws.h"
#include "table_run_fixture.h"

namespace velra::test {
namespace {

using namespace game::casino_games;

// Runs the blackjack table's card functions on a table in guest memory and compares the fields and
// raw bytes they leave behind. Randomness is scripted: a test queues engine words before the call,
// and the functions use them up in order, one for build_table and 104 for a shuffle. build_table
// fills the card table, shuffle writes indices into that table to the shoe, and deal copies the
// entry named by the shoe at next_card into a hand, so tests that look at a dealt card's contents
// build first. The derived fixture further down adds seats and positions for the step to the next
// hand.
class TableCardsTest : public TableRunTest {
 protected:
  void SetUp() override {
    TableRunTest::SetUp();
    // Scales a 32-bit engine word to a fraction of one, which the draw's bound then turns into an
    // index. The scripted words give their intended values only with this scale in place.
    put_f32(kRandomScale, std::ldexp(1.0f, -32));
  }
  void build_table() {
    ctx.r3 = kTable;
    sub_82436BA0(ctx, base);
  }
  void shuffle() {
    ctx.r3 = kTable;
    sub_82436C80(ctx, base);
  }
  uint32_t deal(uint32_t hand) {
    ctx.r3 = kTable;
    ctx.r4 = hand;
    sub_82436AB8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Entries are 20 bytes each with the display word at +16. Index 104 gives the first address past
  // the table, which the overrun check uses.
  static uint32_t card_address(uint32_t k) { return kTable + 4196 + 20 * k; }
  uint32_t first_hand() const { return hand_address(seat_address(kTable, 1), 0); }
  std::vector<int32_t> shoe() {
    std::vector<int32_t> out;
    for (const auto& w : table().shoe) out.push_back(w.get());
    return out;
  }
};

TEST_F(TableCardsTest, CardTableFillsBothDecksWithTheDrawnBacks) {
  struct Case {
    uint32_t draw;
    int32_t back0, back1;
  };
  // A single draw out of three picks the pair of backs, and the two decks get different backs in
  // each outcome.
  for (const Case c : {Case{0, 2, 1}, Case{1, 0, 3}, Case{2, 0, 1}}) {
    // Marks each display word with its own index, so a builder that wrote or moved one would show.
    for (uint32_t k = 0; k < kCardCount; ++k) put_u32(card_address(k) + 16, 0xD15A0000 + k);
    for (uint32_t w = 0; w < 5; ++w) put_u32(card_address(kCardCount) + 4 * w, 0x5A5A5A5A);
    set_engine_draws(base, {engine_draw_of(c.draw, 3)});
    build_table();
    for (uint32_t w = 0; w < 5; ++w) {
      EXPECT_EQ(u32(card_address(kCardCount) + 4 * w), 0x5A5A5A5Au) << "past the 104 cards";
    }
    EXPECT_EQ(engine_draws_made(base), 1u);
    struct Entry {
      uint32_t k;
      int32_t rank, points, suit, back;
    };
    // The index is 52 x deck + 13 x suit + rank - 1: 77 = 52 + 13 + 12 is the king of suit 1 in
    // deck 1. Ranks above 10 still count 10 points.
    const Entry entries[] = {
        {0, 1, 1, 0, c.back0},    {8, 9, 9, 0, c.back0},     {22, 10, 10, 1, c.back0},
        {51, 13, 10, 3, c.back0}, {52, 1, 1, 0, c.back1},    {77, 13, 10, 1, c.back1},
        {89, 12, 10, 2, c.back1}, {103, 13, 10, 3, c.back1},
    };
    for (const Entry& e : entries) {
      const CasinoCard& card = table().card_table[e.k];
      EXPECT_EQ(card.rank.get(), e.rank) << "card " << e.k;
      EXPECT_EQ(card.points.get(), e.points) << "card " << e.k;
      EXPECT_EQ(card.suit.get(), e.suit) << "card " << e.k;
      EXPECT_EQ(card.back.get(), e.back) << "card " << e.k << " draw " << c.draw;
      EXPECT_EQ(card.display.get(), 0xD15A0000 + e.k) << "the display word is not the builder's";
    }
  }
}

TEST_F(TableCardsTest, ShuffleTakesEachCardFromTheListAndRefillsTheCounts) {
  // Stale values, so the checks below show that the shuffle itself resets them.
  table().next_card = 77;
  table().cards_left = 3;
  // Draws of 0 take the list's first card, whose place the list's last fills.
  set_engine_draws(base, std::vector<uint32_t>(104, engine_draw_of(0, 104)));
  shuffle();
  std::vector<int32_t> expected = {0};
  for (int32_t c = 103; c >= 1; --c) expected.push_back(c);
  EXPECT_EQ(shoe(), expected);
  EXPECT_EQ(engine_draws_made(base), 104u);
  EXPECT_EQ(table().next_card.get(), 0);
  // Points 1 to 9 have four suits in two decks, 8 cards each. Ten points covers four ranks, 32
  // cards, and 72 + 32 makes the 104 of cards_left.
  for (uint32_t v = 0; v < 9; ++v) EXPECT_EQ(table().left_per_points[v].get(), 8) << v + 1;
  EXPECT_EQ(table().left_per_points[9].get(), 32);
  EXPECT_EQ(table().cards_left.get(), 104);
}

TEST_F(TableCardsTest, ShuffleDrawsWithShrinkingBounds) {
  // The top draw of each bound takes the list's last card: the shoe comes out
  // in reverse order of the list, which stays untouched.
  std::vector<uint32_t> words;
  // With k cards taken the list holds 104 - k, so 103 - k is its last index.
  for (uint32_t k = 0; k < 104; ++k) words.push_back(engine_draw_of(103 - k, 104 - k));
  set_engine_draws(base, words);
  shuffle();
  std::vector<int32_t> expected;
  for (int32_t c = 103; c >= 0; --c) expected.push_back(c);
  EXPECT_EQ(shoe(), expected);
  EXPECT_EQ(engine_draws_made(base), 104u);
}

TEST_F(TableCardsTest, ShuffleDrawAtItsBoundTakesTheLastCardOfTheList) {
  // The generator's largest word scales to the bound itself; it must not read
  // past the list.
  std::vector<uint32_t> words(104, engine_draw_of(0, 104));
  // 0xFFFFFFFF x 2^-32 rounds to one in single precision, so the first draw comes out as 104 where
  // the last valid index is 103.
  words[0] = 0xFFFFFFFF;
  set_engine_draws(base, words);
  shuffle();
  std::vector<int32_t> cards = shoe();
  EXPECT_EQ(cards[0], 103);
  // Sorted, the shoe must read 0 to 103: each card is there once, with none lost or doubled.
  std::sort(cards.begin(), cards.end());
  for (int32_t k = 0; k < 104; ++k) EXPECT_EQ(cards[k], k);
}

TEST_F(TableCardsTest, DealCopiesTheCardAndCountsItsPointsAndAce) {
  set_engine_draws(base, {engine_draw_of(2, 3)});
  build_table();
  table().card_table[52 + 13].display = 0xABCD;  // ace of deck 1, suit 1
  // Writes the shoe by hand instead of shuffling, so the two cards dealt are known: 65 is the ace,
  // 71 the seven of the same suit and deck.
  table().shoe[40] = 52 + 13;
  table().shoe[41] = 52 + 13 + 6;  // its seven
  table().next_card = 40;
  auto& hand = guest::at<CasinoHand>(base, first_hand());
  hand.card_count = 1;
  hand.hard_total = 20;  // the ace sets the flag whatever the total
  ASSERT_EQ(deal(first_hand()), 1u);
  // The hand already held one card, so the new one lands in slot 1, 20 bytes in. Comparing the
  // whole entry includes the display word set above.
  EXPECT_EQ(bytes(first_hand() + 20, 20), bytes(card_address(65), 20));
  EXPECT_EQ(hand.card_count.get(), 2);
  EXPECT_EQ(hand.hard_total.get(), 21);
  EXPECT_EQ(hand.has_ace.get(), 1);
  ASSERT_EQ(deal(first_hand()), 1u);
  EXPECT_EQ(hand.cards[2].rank.get(), 7);
  EXPECT_EQ(hand.hard_total.get(), 28);
  EXPECT_EQ(hand.has_ace.get(), 1) << "dealing never clears the flag";
  EXPECT_EQ(table().next_card.get(), 42);
}

TEST_F(TableCardsTest, TheHundredAndFifthCardGivesZeroAndLeavesTheHand) {
  // One draw for the card table's backs and 104 for the first shuffle.
  set_engine_draws(base, std::vector<uint32_t>(105, engine_draw_of(0, 104)));
  build_table();
  shuffle();
  auto& hand = guest::at<CasinoHand>(base, first_hand());
  for (int i = 0; i < 104; ++i) {
    // A hand with 15 cards refuses a deal, so the count is wound back before it gets there. The
    // refusal after the loop can then only come from the empty shoe.
    if (hand.card_count.get() == 14) hand.card_count = 0;
    ASSERT_EQ(deal(first_hand()), 1u) << "card " << i + 1;
  }
  const std::vector<uint8_t> before = bytes(first_hand(), sizeof(CasinoHand));
  EXPECT_EQ(deal(first_hand()), 0u);
  EXPECT_EQ(bytes(first_hand(), sizeof(CasinoHand)), before);
  EXPECT_EQ(table().next_card.get(), 104);
  shuffle();  // the next deal's shuffle fills the shoe again
  EXPECT_EQ(deal(first_hand()), 1u);
}

TEST_F(TableCardsTest, DealIntoAFullHandGivesZeroAndKeepsTheCard) {
  auto& hand = guest::at<CasinoHand>(base, first_hand());
  hand.card_count = 15;
  table().next_card = 9;
  // Takes in 20 bytes past the hand, one card's size, so a sixteenth card written beyond the array
  // would show.
  const std::vector<uint8_t> before = bytes(first_hand(), sizeof(CasinoHand) + 20);
  EXPECT_EQ(deal(first_hand()), 0u);
  EXPECT_EQ(bytes(first_hand(), sizeof(CasinoHand) + 20), before);
  // The refused card stays next in the shoe.
  EXPECT_EQ(table().next_card.get(), 9);
}

// An ace among the remaining cards counts 11 if that keeps the value within 21. {1, 9, 2, 5}
// leaves 12, and 22 would be too much, so it stays 12; {1, 10, 5} leaves 11 and becomes 21. In {5,
// 1} the only ace is the card left out, so the value is 5 although has_ace is set. One card or
// none gives 0.
TEST_F(TableCardsTest, ValueWithoutTheLastCard) {
  struct Case {
    std::vector<int32_t> ranks;
    uint32_t value;
  };
  const Case cases[] = {
      {{1, 5}, 11},     {{5, 1}, 5},   {{1, 5, 1}, 16},  {{1, 1, 1}, 12},
      {{10, 5}, 10},    {{1, 13}, 11}, {{1, 10, 5}, 21}, {{1, 9, 2, 5}, 12},
      {{12, 1, 1}, 21}, {{1}, 0},      {{}, 0},
  };
  const uint32_t hand_at = first_hand();
  for (const Case& c : cases) {
    auto& hand = guest::at<CasinoHand>(base, hand_at);
    // The total is added up and the ace flag only ever set below, so both must start from zero in
    // each case.
    std::memset(&hand, 0, sizeof(hand));
    for (size_t i = 0; i < c.ranks.size(); ++i) {
      hand.cards[i].rank = c.ranks[i];
      hand.cards[i].points = c.ranks[i] <= 9 ? c.ranks[i] : 10;
      hand.hard_total += hand.cards[i].points.get();
      if (c.ranks[i] == 1) hand.has_ace = 1;
    }
    hand.card_count = static_cast<int32_t>(c.ranks.size());
    ctx.r3 = hand_at;
    sub_82437EF0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.value) << ::testing::PrintToString(c.ranks);
  }
}

class TableNextHandTest : public TableCardsTest {
 protected:
  void SetUp() override {
    TableCardsTest::SetUp();
    // The three hand-fade records, marked so that a reset shows.
    for (uint32_t a = kHandFadeRecords; a < kHandFadeRecords + 3 * kHandFadeRecordSize; ++a)
      put_u8(a, 0xA5);
    // Position 2 is the player's seat 0, position 1 the computer's seat 3, and position 4 has no
    // seat.
    table().positions[2] = 0;
    table().positions[1] = 3;
    table().positions[4] = kEmptyPosition;
    // With two hands in play, hand 0 has a successor and hand 1 is the last. The nonzero decision
    // makes a clear visible.
    for (CasinoSeat& s : table().seats) {
      s.hands_in_play = 2;
      s.decision = 6;
    }
    table().state = kTableSeatTurns;
    table().next_hand_ready = 1;
  }
  // True when no hand-fade record was reset.
  bool no_fade_started() { return bytes(kHandFadeRecords, 24) == std::vector<uint8_t>(24, 0xA5); }
  // Sets position and hand on each call because the step itself advances the hand.
  void next_hand(int32_t position, int32_t hand) {
    table().position = position;
    table().hand = hand;
    ctx.r3 = kTable;
    sub_82437028(ctx, base);
  }
};

TEST_F(TableNextHandTest, NextHandWithTwoCardsIsReady) {
  table().seats[3].hands[1].card_count = 2;
  next_hand(1, 0);
  EXPECT_EQ(table().hand.get(), 1);
  EXPECT_EQ(table().next_hand_ready.get(), 1);
  EXPECT_EQ(table().seats[3].decision.get(), 0);
  EXPECT_EQ(table().seats[0].decision.get(), 6);
  // The same step onto a hand with one card must take the ready flag back to 0.
  table().seats[3].hands[1].card_count = 1;
  next_hand(1, 0);
  EXPECT_EQ(table().next_hand_ready.get(), 0);
  EXPECT_TRUE(no_fade_started());
}

TEST_F(TableNextHandTest, PlayersLastHandStartsTheFadeOfTheHandPlayedLast) {
  next_hand(2, 1);
  // The fade of player hand 1: its record restarts and its handle (kind 10,
  // hand 1) is the hand's display word.
  const uint32_t record = kHandFadeRecords + kHandFadeRecordSize;
  EXPECT_EQ(u32(record), 0u);
  EXPECT_EQ(u8(record + kAnimDone), 0);
  EXPECT_EQ(u8(record + 5), 0);
  // The records of hands 0 and 2, on either side, keep their marks.
  EXPECT_EQ(bytes(kHandFadeRecords, 8), std::vector<uint8_t>(8, 0xA5));
  EXPECT_EQ(bytes(record + 8, 8), std::vector<uint8_t>(8, 0xA5));
  EXPECT_EQ(table().seats[0].hands[1].display.get(), 0x52080000u);
  EXPECT_EQ(table().seats[0].hands[0].display.get(), 0u);
  EXPECT_EQ(table().hand.get(), 2);
}

// Each call breaks one condition of the fade: the table is in the dealer's turn, the seat is not
// the player's, or the hand already has a display word, which must then survive.
TEST_F(TableNextHandTest, NoFadeOutsideThePlayersTurnOrOnAShownHand) {
  table().state = kTableDealerTurn;
  next_hand(2, 1);
  table().state = kTableSeatTurns;
  table().seats[3].hands_in_play = 1;
  next_hand(1, 0);  // a computer seat's last hand
  table().seats[0].hands[1].display = 0x77;
  next_hand(2, 1);
  EXPECT_TRUE(no_fade_started());
  EXPECT_EQ(table().seats[0].hands[1].display.get(), 0x77u);
}

TEST_F(TableNextHandTest, PositionsWithoutASeatOnlyMoveTheHand) {
  // Covers all four seats, so a write through a missing seat's index into any of them would show.
  const std::vector<uint8_t> before = bytes(kTable + 12, 4 * sizeof(CasinoSeat));
  next_hand(4, 0);  // empty position
  EXPECT_EQ(table().hand.get(), 1);
  EXPECT_EQ(table().next_hand_ready.get(), 0);
  next_hand(5, 0);  // all positions done: no sixth position word
  EXPECT_EQ(table().hand.get(), 1);
  EXPECT_EQ(bytes(kTable + 12, 4 * sizeof(CasinoSeat)), before);
  EXPECT_TRUE(no_fade_started());
}

}  // namespace
}  // namespace velra::test
