// The poker draw: which cards a player lets go, the lines the computer girls
// say about it, the replacements dealt into the marked places, and the hand
// over to the second betting round.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFinishHolds = 0x40;  // the user's pad: her holds are done

// A presentation handle: kind and table slot in the top byte, a card
// presentation's card below them.
constexpr uint32_t handle(uint32_t kind, uint32_t slot, uint32_t card = 0) {
  return (((kind << 2) | slot) << 24) | (kind == 1 ? card << 21 : 0);
}

class PokerDrawPhaseTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) seat(p).girl_code = kGirls[p];
    for (uint32_t i = 0; i < 52; ++i) {
      table().deck[i].rank = static_cast<int32_t>(i % 13 + 1);
      table().deck[i].suit = static_cast<int32_t>(i / 13);
      table().deck[i].face = 0x200 + i;
    }
    // The next cards off the deck: 7 of suit 2, queen of suit 1, 2 of suit 3.
    table().next_card = 20;
    for (uint32_t j = 0; j < 3; ++j) table().deal_order[20 + j] = kNext[j];
    table().state = 5;
    table().phase = 1;
    table().next_chatter = 1000;  // no idle line during the user's turns
    give_lines();
  }
  void step() {
    calls.clear();
    forget_lines();
    table().wait = 0;
    ctx.r3 = kTable;
    sub_8245CEC0(ctx, base);
  }
  std::vector<uint32_t> marks(uint32_t p) {
    std::vector<uint32_t> out;
    for (const auto& card : seat(p).hand) out.push_back(card.replace.get());
    return out;
  }
  // A computer girl's turn at slot p: the draws of the hesitation chance
  // (and of any hesitation line) come first.
  void decide(uint32_t slot) {
    const uint32_t p = table().seat_players[slot].get();
    table().current_seat = slot;
    for (int tries = 0; tries < 20 && seat(p).draw_done.get() == 0; ++tries) {
      const bool hesitates = expected_below(100) < 3;
      step();
      if (hesitates) {
        EXPECT_EQ(spoken(), (std::vector<Line>{{seat(p).girl_code.get(), 14, slot}}));
        EXPECT_EQ(table().follow_up_wait.get(), 60u);
        reference();  // the hesitation line's chance draw
      }
    }
  }

  static constexpr uint32_t kGirls[4] = {6, 3, 7, 5};
  static constexpr uint32_t kNext[3] = {2 * 13 + 6, 13 + 11, 3 * 13 + 1};
};

TEST_F(PokerDrawPhaseTest, UserLetsCardsGoAndTheReplacementsFillThemFromCardZeroUp) {
  deal(0, {{9, 0}, {4, 1}, {9, 2}, {12, 3}, {3, 0}}, 2);
  seat(0).hand[0].hold = 1;
  seat(0).hand[2].hold = 1;
  seat(0).card_cursor = 5;
  table().current_seat = 0;

  // Undecided: the cursor goes to the first card she does not hold, and
  // her pad (nothing pressed) is read.
  press(0);
  step();
  EXPECT_EQ(seat(0).card_cursor.get(), 1u);
  EXPECT_EQ(marks(0), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(seat(0).draw_done.get(), 0u);
  EXPECT_EQ(table().deal_wait.get(), 1u) << "her pad was read";

  press(kFinishHolds);
  step();
  EXPECT_EQ(marks(0), (std::vector<uint32_t>{0, 1, 0, 1, 1}));
  EXPECT_EQ(seat(0).replace_left.get(), 3u);
  EXPECT_EQ(table().hand_words[0].get(), 3u);
  EXPECT_EQ(seat(0).fold_marker.get(), handle(2, 0));
  EXPECT_EQ(seat(0).draw_done.get(), 1u);
  EXPECT_EQ(seat(0).card_cursor.get(), 5u);
  EXPECT_EQ(seat(0).hand_reaction.get(), 0u);
  EXPECT_EQ(table().chatter_counter.get(), 0u) << "the idle talk starts over";
  EXPECT_TRUE(spoken().empty()) << "the user's girl says no line";

  // One replacement a call, into cards 1, 3 and 4 in that order.
  const uint32_t places[3] = {1, 3, 4};
  for (uint32_t j = 0; j < 3; ++j) {
    step();
    const PokerCard& card = seat(0).hand[places[j]];
    EXPECT_EQ(card.face.get(), 0x200 + kNext[j]) << j;
    EXPECT_EQ(card.replace.get(), 0u);
    EXPECT_EQ(card.handle.get(), handle(1, 0, places[j])) << j;
    EXPECT_EQ(table().current_seat.get(), 0u);
  }
  EXPECT_EQ(table().next_card.get(), 23u);
  EXPECT_EQ(seat(0).replace_left.get(), 0u);
  EXPECT_EQ(seat(0).hand[0].face.get(), 0x100u) << "held cards stay";
  EXPECT_EQ(seat(0).hand[2].face.get(), 0x102u);
  step();
  EXPECT_EQ(table().current_seat.get(), 1u) << "a full hand passes the turn";
  EXPECT_EQ(table().next_card.get(), 23u);
}

TEST_F(PokerDrawPhaseTest, ComputerGirlSpeaksByTheCardsSheLetsGo) {
  // Player 2 at slot 1 decides with the draw-phase holds of her hand.
  seat_players({0, 2, 1, 3});
  struct Case {
    std::vector<Card> hand;
    uint32_t let_go, line;  // line kind, 0 = none
    uint32_t girl;          // a fresh girl each case: no line used before
  };
  const Case cases[] = {
      {{{9, 0}, {9, 1}, {9, 2}, {2, 3}, {4, 0}}, 2, 3, 0},  // three of a kind
      {{{9, 0}, {9, 1}, {9, 2}, {9, 3}, {4, 0}}, 1, 3, 1},  // four of a kind
      // Nothing kept: no three within a straight's reach, the close pairs of
      // different suits, no card above a queen against three others.
      {{{2, 0}, {4, 1}, {7, 2}, {9, 3}, {12, 0}}, 5, 13, 2},
      {{{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 0}}, 0, 0, 4},  // a straight: stood pat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "let go " << c.let_go);
    deal(2, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 0);
    seat(2).girl_code = c.girl;
    for (auto& card : seat(2).hand) card.hold = card.replace = 0;
    seat(2).replace_left = 0;
    seat(2).draw_done = 0;
    seat(2).hand_reaction = 0;
    seat(2).fold_marker = 0xABCD;
    table().hand_words[4] = 7;
    decide(1);
    uint32_t marked = 0;
    for (uint32_t m : marks(2)) marked += m;
    EXPECT_EQ(marked, c.let_go);
    EXPECT_EQ(seat(2).replace_left.get(), c.let_go);
    EXPECT_EQ(table().hand_words[4].get(), 7 + c.let_go) << "counted at word 2p";
    EXPECT_EQ(seat(2).draw_done.get(), 1u);
    if (c.line != 0) {
      EXPECT_EQ(spoken(), (std::vector<Line>{{c.girl, c.line, 1}}));
      EXPECT_EQ(seat(2).fold_marker.get(), handle(2, 1));
      EXPECT_EQ(seat(2).hand_reaction.get(), 0u);
      reference();  // the line's chance draw
    } else {
      EXPECT_TRUE(spoken().empty());
      EXPECT_EQ(seat(2).fold_marker.get(), 0xABCDu) << "no exchange presentation";
      EXPECT_EQ(seat(2).hand_reaction.get(), 1u);
    }
    expected_below(1);  // the idle talk's restart
  }
}

TEST_F(PokerDrawPhaseTest, FoldedPlayerIsDoneAtOnceAndTheLastOneOpensTheSecondRound) {
  for (uint32_t p = 0; p < 4; ++p) {
    deal(p, {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, 0}}, 3);
    seat(p).draw_done = 1;
    seat(p).fold_marker = 0x5000 + p;
  }
  seat(1).hand_reaction = 1;  // stood pat
  seat(2).folded = 1;
  seat(2).draw_done = 0;
  table().dealer_seat = 1;
  table().current_bet = 20;
  table().bet_cap = 100;

  // Slot 3 complete passes the turn; slot 2 is still incomplete, so past
  // the last slot the turn wraps to 0, and from a slot word past the four
  // as well.
  for (uint32_t from : {3u, 4u, 9u}) {
    table().current_seat = from;
    step();
    EXPECT_EQ(table().current_seat.get(), 0u) << from;
    EXPECT_EQ(table().state.get(), 5);
  }

  table().current_seat = 2;
  step();
  EXPECT_EQ(seat(2).draw_done.get(), 1u);
  EXPECT_EQ(table().next_card.get(), 20u) << "no card for a folded player";
  sub_8273FA10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), reference()) << "she decides nothing: no hesitation roll";
  // The draw is complete at once: redrawn hands shown, the pat one and the
  // folded one keep theirs.
  EXPECT_EQ(table().state.get(), 6);
  EXPECT_EQ(seat(0).fold_marker.get(), handle(5, 0));
  EXPECT_EQ(seat(1).fold_marker.get(), 0x5001u);
  EXPECT_EQ(seat(2).fold_marker.get(), 0x5002u);
  EXPECT_EQ(seat(3).fold_marker.get(), handle(5, 3));
  EXPECT_EQ(table().phase.get(), 3u) << "the second round is open";
  EXPECT_EQ(table().current_bet.get(), 21u);
  EXPECT_EQ(table().current_seat.get(), 2u);
}

}  // namespace
}  // namespace velra::test
