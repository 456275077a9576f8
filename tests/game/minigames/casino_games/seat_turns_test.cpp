// The seats' turns of the blackjack table: one step of the current hand per
// frame, over a table with the player at position 2 and computer seats.
#include <vector>

#include "table_play_fixture.h"

namespace velra::test {
namespace {

// Holds the index of the player's hand that carries the highlight.
constexpr uint32_t kHighlightedHand = 0x832BDF2C;
// The code byte is an index into the map: with code 3 and 7 stored at map entry 3, the player's
// character is girl 7.
constexpr uint32_t kGirlCode = 0x83989EA9, kGirlCodeMap = 0x82BE4B58;
// Rows of 11 words, the hard total first. The word at index 7 of a row answers a dealer's 7.
constexpr uint32_t kHardTable = 0x82D71A58;
// One 48-byte record per character, so character 3's begins at 48 * 3.
constexpr uint32_t kDoubleAdherence = 0x82D71C04;
constexpr int32_t kUnasked = 99;  // option word before a decision is asked for

// A test arranges hands, shoe and keys, runs frame() once per game frame and reads the state left
// in guest memory. Progress lives in the table's position, hand and wait words, so tests that loop
// over cases put back the ones the last case moved.
class SeatTurnsTest : public TablePlayTest {
 protected:
  void SetUp() override {
    // The base setup comes first, as the words below replace part of what the tests start from.
    TablePlayTest::SetUp();
    table().state = cg::kTableSeatTurns;
    table().position = static_cast<int32_t>(kPlayerPosition);
    table().option = kUnasked;
    // A computer seat's choice in these tests is therefore looked up under 7.
    table().dealer.cards[0].points = 7;
  }
  void frame() {
    // r3 passes the table's address and may be changed by the call, so it is loaded again for each
    // frame.
    ctx.r3 = kTable;
    sub_82433CD0(ctx, base);
  }
  // Forgets seat k's record and the trace, as a fresh case.
  void clear_seat(uint32_t k) {
    // Zeroes the seat alone. The table's positions, hand and waits stay as they are, so callers
    // seat the character again with sit() and clear speech with probe.forget() where it matters.
    guest::fill_guest(base, cg::seat_address(kTable, k), 0, sizeof(cg::CasinoSeat));
    calls.clear();
  }
};

TEST_F(SeatTurnsTest, OnlyTheTwoCardTwentyOneOfASeatsOnlyHandIsANatural) {
  // 4, 6 and 1 also make 21 with the ace as 11, but on three cards, so that hand stays open. So do
  // both hands of a split, even with an ace and a ten.
  const struct {
    int32_t hands;
    uint32_t h;
    std::initializer_list<int32_t> cards;
    bool natural;
  } cases[] = {
      {1, 0, {1, 10}, true},    {1, 0, {10, 1}, true},
      {2, 0, {1, 10}, false},  // the first hand of a split
      {2, 1, {10, 1}, false},  // the second
      {1, 0, {4, 6, 1}, false},
  };
  for (const auto& c : cases) {
    // Both natural cases expect the single stored value 100000 + kNatural, so the money has to
    // start over or the second would build on the first.
    put_u32(kMoneyWord, kStartMoney);
    clear_seat(0);
    sit(0, kPlayerPosition, 0);
    seat(0).is_player = 1;
    seat(0).hands_in_play = c.hands;
    hand(0, c.h, c.cards);
    table().hand = static_cast<int32_t>(c.h);
    table().position = static_cast<int32_t>(kPlayerPosition);
    reset_counter(kBet);
    // Cleared so that a 1 below can only come from this frame's question.
    table().prompt_waiting = 0;
    frame();
    const cg::CasinoHand& played = seat(0).hands[c.h];
    if (c.natural) {
      EXPECT_EQ(played.result, cg::kHandNatural);
      EXPECT_EQ(seat(0).chips, kChips + kNatural);
      EXPECT_EQ(stored_money(), std::vector<int32_t>{100000 + kNatural});
      // The table display is emptied, then shows the payout (without the
      // emptying it would roll to kBet + kNatural): a five-frame roll from
      // the bet shown.
      EXPECT_EQ(table_roll(), (CounterRoll{kNatural, (kNatural - kBet) / 5}));
      EXPECT_EQ(counter().label, 1);
      // A natural ends the seat's turn in the same frame: the position goes from 2 straight to 3.
      EXPECT_EQ(table().position, 3);
      EXPECT_EQ(cg::display_kind(played.display), cg::kDisplayFade);
      EXPECT_TRUE(casino_result_untouched(base));
    } else {
      EXPECT_EQ(played.result, cg::kHandOpen) << c.hands << " " << c.h;
      EXPECT_EQ(seat(0).chips, kChips);
      EXPECT_TRUE(stored_money().empty());
      EXPECT_EQ(table().position, 2);
      EXPECT_EQ(table().prompt_waiting, 1);  // asked for a decision
    }
  }
}

TEST_F(SeatTurnsTest, AHardTwentyOneEndsTheHandASoftOneAsksForADecision) {
  const struct {
    std::initializer_list<int32_t> cards;
    bool ends;
  } cases[] = {
      {{4, 6, 1}, false},  // hard 11, an ace as 11 makes 21
      {{1, 4, 6}, false},
      {{10, 5, 6}, true},
      {{1, 10, 10}, true},  // the ace counts 1
  };
  for (const auto& c : cases) {
    clear_seat(0);
    sit(0, kPlayerPosition, 0);
    seat(0).is_player = 1;
    // A leftover decision, so that the 0 expected below shows the frame clearing it.
    seat(0).decision = 6;
    hand(0, 0, c.cards);
    table().hand = 0;
    table().option = kUnasked;
    // Neither key answers a hit or stand question, so a soft hand is asked about and stays where
    // it is.
    press(kAccept | kDecline);
    frame();
    EXPECT_EQ(table().hand, c.ends ? 1 : 0);
    EXPECT_EQ(table().option, c.ends ? kUnasked : cg::kOptionHitStand);
    EXPECT_EQ(seat(0).decision, 0);  // no hit or stand pressed
    EXPECT_EQ(seat(0).hands[0].card_count, 3);
  }
}

TEST_F(SeatTurnsTest, ADoubledHandTakesOneCardWithoutAWaitThenEnds) {
  reset_counter(kBet);
  hand(0, 0, {5, 6});
  // The 9 makes 11 into 20. The 2 is there to be left behind: next_card must still be 1 after the
  // second frame.
  shoe({9, 2});
  press(kAccept);  // double, held for the next frames
  frame();
  const cg::CasinoHand& doubled = seat(0).hands[0];
  EXPECT_EQ(doubled.card_count, 3);
  EXPECT_EQ(doubled.hard_total, 20);
  EXPECT_EQ(doubled.doubled, 1);
  EXPECT_EQ(cg::display_kind(doubled.cards[2].display), kPlayerPosition + 1);  // a card dealt
  EXPECT_EQ(cg::display_e(doubled.cards[2].display), kPlayerPosition);
  EXPECT_EQ(table().wait, 0);
  EXPECT_EQ(seat(0).mood, 2);  // 20 after a double
  EXPECT_EQ(seat(0).chips, kChips - kBet);
  EXPECT_EQ(stored_money(), std::vector<int32_t>{100000 - kBet});
  EXPECT_TRUE(casino_result_kept(base));
  // The second stake moves from the money to the table display.
  EXPECT_EQ(table_roll(), (CounterRoll{2 * kBet, kBet / 5}));
  EXPECT_EQ(money_roll(), (CounterRoll{-kBet, -kBet / 5}));

  // Accept is still held and the shoe has a card left, yet the doubled hand only closes.
  frame();
  EXPECT_EQ(seat(0).hands[0].card_count, 3);
  EXPECT_EQ(table().hand, 1);
  EXPECT_EQ(table().next_card, 1);
  // Hand 1 is past the seat's only hand, so this frame moves the turn from position 2 to 3.
  frame();
  EXPECT_EQ(table().position, 3);
}

TEST_F(SeatTurnsTest, AHitDealsAShownCardAndWaitsAStandEndsTheHand) {
  hand(0, 0, {10, 2});
  shoe({3});
  // Any value but 0 would do, to make the reset visible.
  table().idle_frames = 77;
  press(kHit);
  frame();
  const cg::CasinoHand& hit = seat(0).hands[0];
  EXPECT_EQ(hit.card_count, 3);
  EXPECT_EQ(hit.hard_total, 15);
  EXPECT_EQ(cg::display_kind(hit.cards[2].display), kPlayerPosition + 1);
  EXPECT_EQ(cg::display_d(hit.cards[2].display), 0u);
  EXPECT_EQ(table().wait, 10);
  EXPECT_EQ(seat(0).mood, -1);  // 15 without a double
  EXPECT_EQ(seat(0).decision, 0);
  EXPECT_EQ(table().idle_frames, 0);  // the idle talk starts again
  EXPECT_EQ(table().hand, 0);

  // A frame does nothing while the wait is set and does not count it down, so the test clears it
  // before the next key is read.
  table().wait = 0;
  press(kStand);
  frame();
  EXPECT_EQ(seat(0).hands[0].card_count, 3);
  EXPECT_EQ(table().hand, 1);
  EXPECT_EQ(seat(0).decision, 0);
}

TEST_F(SeatTurnsTest, AComputerChoiceIsShownInOneFrameAndActedOnInTheNext) {
  // Hard 13 against a 7: the hard table's row gives the code.
  put_u32(kHardTable, 21);
  put_u32(kHardTable + 44, 13);
  put_u32(kDoubleAdherence + 48 * 3, 10);
  const struct {
    int32_t code, decision, comment_kind;  // -1: no comment
    int32_t cards_after;
  } cases[] = {
      {4, cg::kActionHit, 2, 3},
      {6, cg::kActionDouble, 14, 3},
      {5, cg::kActionStand, -1, 2},
  };
  for (const auto& c : cases) {
    clear_seat(1);
    sit(1, 0, 3);
    hand(1, 0, {10, 3});
    table().position = 0;
    table().hand = 0;
    // Cleared so that the 10 expected below belongs to this case. It does not hold up the second
    // frame, which deals with it still set.
    table().after_speech_wait = 0;
    table().wait = 0;
    shoe({4});
    // The table's codes are not the action values: 4 leads to a hit, 6 to a double and 5 to a
    // stand.
    put_u32(kHardTable + 44 + 4 * 7, static_cast<uint32_t>(c.code));
    // Without this the stand case, which expects silence, would still see the double's comment.
    probe.forget();
    frame();
    EXPECT_EQ(seat(1).decision, c.decision) << c.code;
    EXPECT_EQ(seat(1).hands[0].card_count, 2);
    if (c.comment_kind >= 0) {
      EXPECT_EQ(
          spoken(),
          (std::vector<Spoken>{{comment_event(3, static_cast<uint32_t>(c.comment_kind)), 0}}));
      EXPECT_EQ(table().after_speech_wait, 10);
    } else {
      EXPECT_TRUE(spoken().empty());
    }
    // A hit or double now takes the 4, for 17 on three cards; a stand keeps the two.
    frame();
    EXPECT_EQ(seat(1).hands[0].card_count, c.cards_after) << c.code;
    EXPECT_EQ(seat(1).hands[0].doubled, c.decision == cg::kActionDouble ? 1 : 0);
  }
}

TEST_F(SeatTurnsTest, ABustScattersTheHandAndTheComputerComments) {
  sit(1, 3, 3);
  // 10, 6 and 8 make 24, so the hand is already lost when the frame begins and no choice is made.
  hand(1, 0, {10, 6, 8});
  table().position = 3;
  frame();
  const cg::CasinoHand& busted = seat(1).hands[0];
  EXPECT_EQ(busted.result, cg::kHandLost);
  EXPECT_EQ(cg::display_kind(busted.display), cg::kDisplayScatter);
  EXPECT_EQ(cg::display_e(busted.display), 3u);
  EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_event(3, 6), 3}}));
  EXPECT_EQ(table().after_speech_wait, 10);
  EXPECT_EQ(table().hand, 1);
  EXPECT_EQ(seat(1).chips, kChips);
}

TEST_F(SeatTurnsTest, TheNeighboursRemarkOnThePlayersBustNeedsAllFiveConditions) {
  put_u8(kGirlCode, 3);
  put_u8(kGirlCodeMap + 3, 7);
  // Each row after the first breaks one condition and keeps the rest. Relation 49 against 50 and a
  // bust of 25 against 24 lie on the two sides of their limits.
  const struct {
    const char* name;
    bool seated, without_money;
    uint32_t relation;
    std::initializer_list<int32_t> player, neighbour;
    bool remark;
  } cases[] = {
      {"all hold", true, false, 49, {10, 5, 10}, {10, 2}, true},
      {"position 4 empty", false, false, 49, {10, 5, 10}, {10, 2}, false},
      {"played without money", true, true, 49, {10, 5, 10}, {10, 2}, false},
      {"fond of the player", true, false, 50, {10, 5, 10}, {10, 2}, false},
      {"a bust of 24", true, false, 49, {10, 4, 10}, {10, 2}, false},
      {"neighbour at a soft 13", true, false, 49, {10, 5, 10}, {1, 2}, false},
  };
  for (const auto& c : cases) {
    clear_seat(0);
    clear_seat(2);
    sit(0, kPlayerPosition, 0);
    seat(0).is_player = 1;
    hand(0, 0, c.player);
    // Emptied first, because clear_seat leaves the positions alone and the second case would
    // otherwise still find seat 2 there.
    table().positions[4] = cg::kEmptyPosition;
    if (c.seated) sit(2, 4, 5);
    // The hand is dealt even when position 4 is empty, so that only the missing seating stops the
    // remark.
    hand(2, 0, c.neighbour);
    put_u32(cg::kPlayedWithoutMoney.address, c.without_money ? 1 : 0);
    // Girl 5 (the neighbour's character) towards girl 7 (the player's); every
    // other pair of the default table reads 0, which would allow the remark.
    put_u8(0x82AB0DF8 + 9 * 7 + 5, static_cast<uint8_t>(c.relation));
    // The last case's bust moved the hand on but left the position, so only the hand is put back.
    table().hand = 0;
    table().after_speech_wait = 0;
    probe.forget();
    frame();
    EXPECT_EQ(seat(0).hands[0].result, cg::kHandLost) << c.name;
    // The wait is set with or without a remark, so only the spoken list tells the cases apart.
    EXPECT_EQ(table().after_speech_wait, 10) << c.name;
    if (c.remark) {
      EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_event(5, 16), 4}})) << c.name;
    } else {
      EXPECT_TRUE(spoken().empty()) << c.name;
    }
  }
}

TEST_F(SeatTurnsTest, ASplitFormsTwoHandsAndMovesTheLaterHandOn) {
  reset_counter(kBet);
  // The seat has split once already, so splitting hand 0 must shift the old hand 1 to place 2
  // before the new hand 1 is written, or its 9 and 2 would be lost.
  seat(0).hands_in_play = 2;
  cg::CasinoHand& pair = hand(0, 0, {8, 8});
  pair.cards[0].suit = 0;
  pair.cards[1].suit = 1;
  // A marker value, to follow the second card into its new hand.
  pair.cards[1].display = 0x77u;
  hand(0, 1, {9, 2});
  press(kAccept);
  frame();
  const cg::CasinoSeat& s = seat(0);
  EXPECT_EQ(s.hands_in_play, 3);
  // The earlier second hand is now the third.
  EXPECT_EQ(s.hands[2].card_count, 2);
  EXPECT_EQ(s.hands[2].hard_total, 11);
  EXPECT_EQ(s.hands[2].cards[0].points, 9);
  // Hand 0 keeps its first card, the new hand 1 takes the second.
  EXPECT_EQ(s.hands[0].card_count, 1);
  EXPECT_EQ(s.hands[0].hard_total, 8);
  // The vacated card slot is zeroed, points and display alike.
  EXPECT_EQ(s.hands[0].cards[1].points, 0);
  EXPECT_EQ(s.hands[0].cards[1].display, 0u);
  EXPECT_EQ(s.hands[1].card_count, 1);
  EXPECT_EQ(s.hands[1].hard_total, 8);
  EXPECT_EQ(s.hands[1].cards[0].suit, 1);
  EXPECT_EQ(s.hands[1].cards[0].display, 0x77u);
  EXPECT_EQ(cg::display_kind(s.hands[1].display), cg::kDisplaySplitSlide);
  EXPECT_EQ(cg::display_e(s.hands[1].display), kPlayerPosition);
  EXPECT_EQ(cg::display_d(s.hands[1].display), 1u);
  // Two hands now hold one card each, and this counts the second cards still owed.
  EXPECT_EQ(table().split_deals, 2);
  EXPECT_EQ(table().wait, 20);
  EXPECT_EQ(s.chips, kChips - kBet);
  EXPECT_EQ(stored_money(), std::vector<int32_t>{100000 - kBet});
  // The new hand's stake moves from the money to the table display once.
  EXPECT_EQ(table_roll(), (CounterRoll{2 * kBet, kBet / 5}));
  EXPECT_EQ(money_roll(), (CounterRoll{-kBet, -kBet / 5}));
}

TEST_F(SeatTurnsTest, SplitAcesKeepTheirAceWords) {
  hand(0, 0, {1, 1});
  press(kAccept);
  frame();
  for (uint32_t h : {0u, 1u}) {
    // An ace counts 1 in the hard total; has_ace is what lets it count 11 later, so both halves
    // need it.
    EXPECT_EQ(seat(0).hands[h].hard_total, 1) << h;
    EXPECT_EQ(seat(0).hands[h].has_ace, 1) << h;
  }
  EXPECT_EQ(seat(0).hands_in_play, 2);
}

TEST_F(SeatTurnsTest, SplitHandsTakeTheirSecondCardsBeforeAnyDecision) {
  seat(0).hands_in_play = 2;
  hand(0, 0, {8});
  hand(0, 1, {8});
  // While this is above 0, frames deal to the split hands: 3 to the first for 11, then 10 to the
  // second for 18.
  table().split_deals = 2;
  shoe({3, 10});
  // Stand is held throughout but has no effect until both cards are dealt.
  press(kStand);
  frame();
  EXPECT_EQ(seat(0).hands[0].hard_total, 11);
  EXPECT_EQ(cg::display_d(seat(0).hands[0].cards[1].display), 0u);
  EXPECT_EQ(table().wait, 30);
  EXPECT_EQ(table().split_deals, 1);
  table().wait = 0;
  frame();
  EXPECT_EQ(seat(0).hands[1].hard_total, 18);
  EXPECT_EQ(cg::display_kind(seat(0).hands[1].cards[1].display), kPlayerPosition + 1);
  EXPECT_EQ(cg::display_d(seat(0).hands[1].cards[1].display), 1u);
  EXPECT_EQ(table().wait, 10);
  EXPECT_EQ(table().split_deals, 0);
  EXPECT_EQ(table().option, kUnasked);
  EXPECT_EQ(table().hand, 0);
  table().wait = 0;
  // With no cards owed, the question comes at last, and the held stand answers it in the same
  // frame.
  frame();
  EXPECT_EQ(table().option, cg::kOptionSplitCards);
  EXPECT_EQ(table().hand, 1);  // stood on 11
}

TEST_F(SeatTurnsTest, ASurrenderRefundsHalfTheBetAndMovesOn) {
  hand(0, 0, {10, 6});
  reset_counter(kBet);
  press(kDecline);
  frame();
  const cg::CasinoHand& given_up = seat(0).hands[0];
  EXPECT_EQ(given_up.result, cg::kHandSurrendered);
  EXPECT_EQ(cg::display_kind(given_up.display), cg::kDisplayScatter);
  EXPECT_EQ(seat(0).chips, kChips + kHalf);
  EXPECT_EQ(stored_money(), std::vector<int32_t>{100000 + kHalf});
  EXPECT_TRUE(casino_result_untouched(base));
  // The table display is emptied, then shows the refund.
  EXPECT_EQ(table_roll(), (CounterRoll{kHalf, (kHalf - kBet) / 5}));
  EXPECT_EQ(table().position, 3);

  // A computer character's surrender comes with its comment.
  sit(1, 4, 3);
  hand(1, 0, {10, 6});
  // The decision is set beforehand, so this frame acts on it without choosing first.
  seat(1).decision = cg::kActionSurrender;
  table().position = 4;
  frame();
  EXPECT_EQ(seat(1).hands[0].result, cg::kHandSurrendered);
  EXPECT_EQ(seat(1).chips, kChips + kHalf);
  EXPECT_EQ(spoken(), (std::vector<Spoken>{{comment_event(3, 17), 4}}));
  EXPECT_EQ(table().position, 5);
}

TEST_F(SeatTurnsTest, ADeclinedSplitIsNotOfferedAgain) {
  hand(0, 0, {8, 8});
  press(kDecline);
  frame();
  EXPECT_EQ(table().option, cg::kOptionPair);
  // The refusal is kept on the hand, which is how the next frame knows to pass over the pair
  // question.
  EXPECT_EQ(seat(0).hands[0].split_declined, 1);
  EXPECT_EQ(seat(0).hands_in_play, 1);
  // The key is let go, since declining on the first two cards is a surrender.
  press(0);
  frame();
  EXPECT_EQ(table().option, cg::kOptionFirstCards);
}

TEST_F(SeatTurnsTest, ThePositionsAreServedInTurnAndThenTheDealerPlays) {
  // A set wait stops the whole step: neither the position nor the wait itself changes.
  table().wait = 4;
  frame();
  EXPECT_EQ(table().position, 2);
  EXPECT_EQ(table().wait, 4);

  table().wait = 0;
  table().position = 1;  // empty
  frame();
  EXPECT_EQ(table().position, 2);

  // Past the seat's last hand.
  table().hand = 1;
  // A leftover count, which must not reach the next seat.
  table().split_deals = 1;
  frame();
  EXPECT_EQ(table().position, 3);
  EXPECT_EQ(table().hand, 0);
  EXPECT_EQ(table().split_deals, 0);

  // A hand with a result goes on to the next.
  sit(1, 3, 3);
  seat(1).hands_in_play = 2;
  hand(1, 0, {10, 10}).result = cg::kHandNatural;
  // A leftover decision is cleared on the way, so it cannot be played on hand 1.
  seat(1).decision = 2;
  frame();
  EXPECT_EQ(table().hand, 1);
  EXPECT_EQ(seat(1).decision, 0);

  // The positions run from 0 to 4, so 5 means that the seats are done.
  table().position = 5;
  frame();
  EXPECT_EQ(table().state, cg::kTableDealerTurn);
  EXPECT_EQ(table().wait, 10);
}

TEST_F(SeatTurnsTest, TheNextHandOfThePlayerTakesTheHighlightAndFadesThePlayedOne) {
  seat(0).hands_in_play = 2;
  hand(0, 0, {10, 9});
  hand(0, 1, {10, 7});
  table().hand = 1;
  // The request is served once: the frame that moves the highlight also clears it.
  table().next_hand_ready = 1;
  frame();
  EXPECT_EQ(table().next_hand_ready, 0);
  EXPECT_EQ(u32(kHighlightedHand), 1u);
  EXPECT_EQ(seat(0).hands[0].display, 0x52000000u);  // the fade of hand 0

  // A computer seat's next hand moves no highlight.
  sit(1, 0, 3);
  seat(1).hands_in_play = 2;
  hand(1, 1, {10, 7});
  // The choice is already made, so the frame has no comment or lookup to do for this seat.
  seat(1).decision = cg::kActionStand;
  table().position = 0;
  table().next_hand_ready = 1;
  frame();
  EXPECT_EQ(table().next_hand_ready, 0);
  EXPECT_EQ(u32(kHighlightedHand), 1u);
  // Hand 0 of a computer seat gets no fade either; its display word stays 0.
  EXPECT_EQ(seat(1).hands[0].display, 0u);
}

}  // namespace
}  // namespace velra::test
