// The computer girls' draw holds, the second round's start, the showdown's
// reactions and the idle chatter.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

// The table has one 36-byte row per hand category. The showdown test writes a base percentage 20
// bytes into a row, so category 5's word is at kRules + 200.
constexpr uint32_t kRules = 0x82D66520;
// Inclusive upper bound of the random part of the chatter delay: 40 here is mirrored by
// expected_below(41), giving 0 to 40 extra frames.
constexpr uint32_t kChatterSpread = 0x8228988C;

class PokerDrawShowdownTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
  }
  // Flags come back in the hand's present order. A routine that rearranges the hand moves the
  // flags too, so they need not match the order the cards were dealt in.
  std::vector<uint32_t> holds(uint32_t p) {
    std::vector<uint32_t> out;
    for (const auto& card : seat(p).hand) out.push_back(card.hold.get());
    return out;
  }
  // Set the current seat and hand_value before calling. r3 carries the table in and the address of
  // a result word out, and that word must read 1. Clearing calls first lets a test check what this
  // one decision called.
  void decide_holds() {
    calls.clear();
    ctx.r3 = kTable;
    sub_8245BBE0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  // Runs one frame of idle talk, which advances chatter_counter by one. The recorded calls and
  // lines are dropped first, so spoken() shows this frame's lines only.
  void chatter() {
    calls.clear();
    forget_lines();
    ctx.r3 = kTable;
    sub_82460400(ctx, base);
  }
};

TEST_F(PokerDrawShowdownTest, HoldsFollowTheCategory) {
  using H = std::vector<uint32_t>;
  struct Case {
    uint32_t category;
    std::vector<Card> hand;
    // Goes into fold_count; with four players, 2 leaves a single opponent. Any nonzero value also
    // flags seat 1 as folded.
    uint32_t folds;
    H held;
  };
  const Case cases[] = {
      {8, {{9, 0}, {9, 1}, {9, 2}, {9, 3}, {4, 0}}, 0, {1, 1, 1, 1, 0}},
      {7, {{9, 0}, {9, 1}, {9, 2}, {4, 3}, {4, 0}}, 0, {1, 1, 1, 1, 1}},
      {5, {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 0}}, 0, {1, 1, 1, 1, 1}},
      {4, {{9, 0}, {9, 1}, {9, 2}, {2, 3}, {4, 0}}, 0, {1, 1, 1, 0, 0}},
      // Two pairs, four players in: a deciding pair of 5 or less (ace 1).
      {3, {{1, 0}, {1, 1}, {13, 2}, {13, 3}, {7, 0}}, 0, {1, 1, 0, 0, 0}},
      {3, {{5, 0}, {5, 1}, {3, 2}, {3, 3}, {13, 0}}, 0, {1, 1, 0, 0, 0}},
      {3, {{6, 0}, {6, 1}, {3, 2}, {3, 3}, {13, 0}}, 0, {1, 1, 1, 1, 0}},
      {3, {{1, 0}, {1, 1}, {13, 2}, {13, 3}, {7, 0}}, 1, {1, 1, 1, 1, 0}},
      // A pair: the pair alone, unless the four-card draws hold (one
      // opponent left and a king beside the pair: the first three).
      {2, {{8, 0}, {8, 1}, {3, 2}, {12, 3}, {7, 0}}, 0, {1, 1, 0, 0, 0}},
      {2, {{8, 0}, {8, 1}, {3, 2}, {13, 3}, {7, 0}}, 2, {1, 1, 1, 0, 0}},
      // No pair: the draw evaluation holds the two suited cards 8 and 7
      // (arranged by suit, they come first).
      {1, {{8, 0}, {2, 1}, {3, 2}, {12, 3}, {7, 0}}, 0, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << " card " << c.hand[0]);
    // Start from no holds, so that a 1 left by the case before cannot pass for this one's
    // decision.
    for (auto& card : seat(2).hand) card.hold = 0;
    table().current_seat = 2;
    table().fold_count = c.folds;
    if (c.folds) seat(1).folded = 1;
    deal(2, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 0);
    hand_value = c.category;
    decide_holds();
    EXPECT_EQ(holds(2), c.held);
    // The flags alone do not say which cards were kept. The 7 was dealt last, so finding it at
    // index 1 shows that the hand was rearranged and the flags follow the new order.
    if (c.category == 1) {
      EXPECT_EQ(hand_of(2)[0], (Card{8, 0}));
      EXPECT_EQ(hand_of(2)[1], (Card{7, 0}));
    }
    // fold_count is rewritten for each case but this flag is not, so it must be cleared before a
    // case with nobody folded.
    seat(1).folded = 0;
  }
}

// Category 1 would normally let cards go, so five holds show that the fold is tested before the
// hand is looked at.
TEST_F(PokerDrawShowdownTest, FoldedGirlKeepsEveryCard) {
  table().current_seat = 1;
  seat(1).folded = 1;
  hand_value = 1;
  decide_holds();
  EXPECT_EQ(holds(1), (std::vector<uint32_t>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(calls.empty()) << "no classification";
}

TEST_F(PokerDrawShowdownTest, SecondRoundStartsOneChipHigher) {
  // The opening bet is the old bet plus one, limited by the cap of 100: 99 reaches it and 100
  // stays there.
  for (const auto& [bet, expected] : {std::pair{40u, 41u}, {99u, 100u}, {100u, 100u}}) {
    table().current_bet = bet;
    table().bet_cap = 100;
    table().dealer_seat = 2;
    table().opener = 1;
    table().user_action_word = 7;
    // 0x55 is a marker: these three words must still hold it after the call, since table_mode is
    // not set here.
    table().second_round_mode = 0x55;
    table().user_best = 0x55;
    table().word16044 = 0x55;
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).acted = 1;
      seat(p).action = 2;
      seat(p).action_copy = 2;
    }
    // High cards: the user's sorts ascending, the others' descending.
    for (uint32_t p = 0; p < 4; ++p) deal(p, {{9, 0}, {2, 3}, {12, 0}, {5, 2}, {7, 1}}, 0);
    ctx.r3 = kTable;
    sub_8245D368(ctx, base);
    EXPECT_EQ(table().current_bet.get(), expected);
    EXPECT_EQ(table().round_start_bet.get(), expected);
    EXPECT_EQ(table().phase.get(), 3u);
    // Player numbers run from 0 to 3, so 4 means that nobody has opened yet.
    EXPECT_EQ(table().opener.get(), 4u);
    EXPECT_EQ(table().user_action_word.get(), 0);
    // The turn starts one seat after the dealer: dealer 2, seat 3.
    EXPECT_EQ(table().current_seat.get(), 3u);
    for (uint32_t p = 0; p < 4; ++p) {
      EXPECT_EQ(seat(p).acted.get(), 0u);
      EXPECT_EQ(seat(p).action.get(), 0u);
      EXPECT_EQ(seat(p).action_copy.get(), 0u);
      EXPECT_EQ(seat(p).category.get(), 1u);
    }
    EXPECT_EQ(hand_of(0), (std::vector<Card>{{2, 3}, {5, 2}, {7, 1}, {9, 0}, {12, 0}}));
    EXPECT_EQ(hand_of(3), (std::vector<Card>{{12, 0}, {9, 0}, {7, 1}, {5, 2}, {2, 3}}));
    // Ordinary table: the table-mode words are not touched.
    EXPECT_EQ(table().second_round_mode.get(), 0x55u);
    EXPECT_EQ(table().user_best.get(), 0x55u);
    EXPECT_EQ(table().word16044.get(), 0x55u);
  }
}

TEST_F(PokerDrawShowdownTest, TableModeComparesTheHandsAndSetsTheRoundMode) {
  table().table_mode = 1;
  table().current_bet = 40;
  table().bet_cap = 100;
  using Hand = std::vector<Card>;
  const Hand full_house{{9, 0}, {9, 1}, {9, 2}, {4, 3}, {4, 0}};
  // Its kings outrank the user's fours, but the three eights lose to the three nines, so the
  // triple has to be compared first.
  const Hand lower_full_house{{8, 0}, {8, 1}, {8, 2}, {13, 3}, {13, 0}};
  const Hand four_eights{{8, 0}, {8, 1}, {8, 2}, {8, 3}, {3, 0}};
  const Hand flush{{2, 0}, {5, 0}, {7, 0}, {9, 0}, {12, 0}};
  const Hand straight_flush{{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}};
  const Hand pair{{6, 2}, {6, 3}, {10, 0}, {11, 1}, {2, 2}};
  // The user's full house against seats 1-3; seat 3 always holds a pair.
  struct Case {
    Hand h1, h2;
    // Sign and size against the user's category 7. Equal categories are settled by the cards and
    // give 1 or -1; otherwise the category difference is moved one further from zero. A flush (6)
    // gives -2, four of a kind (8) gives 2, a straight flush (9) gives 3 and a pair (2) gives -6.
    int32_t c1, c2;
    // best is 1 when no other hand beats the user's. Style 1 draws when she is beaten, style 2
    // when she is best; the other two combinations leave the mode at 0 without a draw.
    uint32_t style, best;
    bool drawn;  // 5 unless the draw is below 30
  };
  const Case cases[] = {
      {lower_full_house, flush, -1, -2, 1, 1, false},
      {lower_full_house, straight_flush, -1, 3, 1, 0, true},
      {lower_full_house, flush, -1, -2, 2, 1, true},
      {four_eights, flush, 2, -2, 2, 0, false},
  };
  auto put = [&](uint32_t p, const Hand& h) { deal(p, {h[0], h[1], h[2], h[3], h[4]}, 0); };
  for (const Case& c : cases) {
    put(0, full_house);
    put(1, c.h1);
    put(2, c.h2);
    put(3, pair);
    table().style = c.style;
    table().word16044 = 9;
    // Take the reference draw before the call, and only where the routine draws too, or the two
    // random sequences fall out of step for later cases.
    const uint32_t draw = c.drawn ? expected_below(100) : 0;
    ctx.r3 = kTable;
    sub_8245D368(ctx, base);
    EXPECT_EQ(table().user_best.get(), c.best);
    EXPECT_EQ(seat(1).comparison.get(), c.c1);
    EXPECT_EQ(seat(2).comparison.get(), c.c2);
    EXPECT_EQ(seat(3).comparison.get(), -6);
    EXPECT_EQ(table().word16044.get(), 0u);
    EXPECT_EQ(table().second_round_mode.get(), c.drawn && draw >= 30 ? 5u : 0u)
        << "style " << c.style << " best " << c.best << " draw " << draw;
  }
}

TEST_F(PokerDrawShowdownTest, ShowdownSettlesTheReactions) {
  // Three players; the rule of category c with three players has kind 0, so
  // its percentage is its base.
  seat_players({0, 1, 2, 4});
  struct Case {
    uint32_t category;
    std::vector<Card> hand;
    // The comparison is strict: a largest raise of 24 against 25 settles raise_reaction to 3,
    // while 25 against 25 gives 2.
    uint32_t largest, base_rate;
    // hand_after depends on the category alone: 3 from a straight (5) upwards, 2 below it.
    uint32_t raise_after, hand_after;
  };
  const Case cases[] = {
      // A raise below the rule's percentage for the hand.
      {4, {{9, 0}, {9, 1}, {9, 2}, {2, 3}, {4, 0}}, 24, 25, 3, 2},
      {4, {{9, 0}, {9, 1}, {9, 2}, {2, 3}, {4, 0}}, 25, 25, 2, 2},
      // A straight or better.
      {5, {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 0}}, 40, 25, 2, 3},
      {9, {{9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}}, 3, 4, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    put_u32(kRules + 36 * c.category + 12 + 8, c.base_rate);
    for (uint32_t p = 0; p < 3; ++p) {
      deal(p, {c.hand[0], c.hand[1], c.hand[2], c.hand[3], c.hand[4]}, 0);
      seat(p).raise_reaction = 1;
      seat(p).hand_reaction = 1;
      seat(p).largest_raise = c.largest;
      seat(p).shown = 0;
      // Player 2 is folded with both reactions armed, to show that the showdown passes her over.
      seat(p).folded = p == 2;
    }
    seat(0).raise_reaction = 0;  // only an armed reaction is settled
    table().wait = 0;
    ctx.r3 = kTable;
    sub_8245DD38(ctx, base);
    EXPECT_EQ(seat(1).category.get(), c.category);
    EXPECT_EQ(seat(1).shown.get(), 1u);
    EXPECT_EQ(seat(1).raise_reaction.get(), c.raise_after);
    EXPECT_EQ(seat(1).hand_reaction.get(), c.hand_after);
    EXPECT_EQ(seat(0).raise_reaction.get(), 0u);
    // The two reactions settle separately: seat 0's unarmed raise reaction does not stop her hand
    // reaction.
    EXPECT_EQ(seat(0).hand_reaction.get(), c.hand_after);
    EXPECT_EQ(seat(2).shown.get(), 0u) << "a folded girl keeps her flags";
    EXPECT_EQ(seat(2).raise_reaction.get(), 1u);
    EXPECT_EQ(seat(2).hand_reaction.get(), 1u);
    EXPECT_EQ(table().wait.get(), 60u);
  }
}

TEST_F(PokerDrawShowdownTest, ChatterNeverRepeatsTheLastSpeaker) {
  // Computer girls 1 and 2 (girls 5 and 7) at seats 2 and 0; the user at
  // seat 1.
  seat_players({2, 0, 1, 4});
  seat(1).girl_code = 5;
  seat(2).girl_code = 7;
  give_lines();
  put_u32(kChatterSpread, 40);
  table().last_speaker = 4;
  table().chatter_counter = 10;
  // The counter is raised to 11 before the comparison, and a line needs it to be greater than
  // next_chatter, so equality stays silent.
  table().next_chatter = 11;
  chatter();
  EXPECT_EQ(table().chatter_counter.get(), 11u);
  EXPECT_EQ(table().next_chatter.get(), 11u);
  EXPECT_TRUE(spoken().empty()) << "the frame of the next line is not passed yet";

  uint32_t last = 4;
  for (int line = 0; line < 12; ++line) {
    // Makes a line due on every call, whatever delay the previous one set.
    table().next_chatter = 0;
    const uint32_t counter = table().chatter_counter.get() + 1;
    // With no last speaker (4) both girls are candidates; afterwards one is left, yet a draw is
    // still taken. The reference must follow the routine's order: speaker, line chance, delay.
    const uint32_t r = expected_below(last == 4 ? 2 : 1);
    // Skips over the last speaker: with r = 0, last 1 gives 2 and last 2 gives 1.
    const uint32_t expected = (r + 1 == last) ? r + 2 : r + 1;
    reference();  // the line's chance draw
    const uint32_t delay = expected_below(41);
    chatter();
    EXPECT_EQ(table().last_speaker.get(), expected);
    EXPECT_NE(expected, last);
    // Lines are reported by table seat, not player number: player 1 sits at seat 2 and player 2 at
    // seat 0.
    const uint32_t girl = expected == 1 ? 5 : 7, speaker_seat = expected == 2 ? 0 : 2;
    EXPECT_EQ(spoken(), (std::vector<Line>{{girl, 12, speaker_seat}}));
    EXPECT_EQ(table().next_chatter.get(), counter + 150 + delay);
    last = expected;
  }
}

TEST_F(PokerDrawShowdownTest, TwoPlayersNeverChatButReschedule) {
  seat_players({0, 4, 1, 4});
  put_u32(kChatterSpread, 40);
  table().last_speaker = 4;
  table().chatter_counter = 99;
  table().next_chatter = 50;
  // The delay is the first draw expected here, so no speaker or line chance may be rolled before
  // it.
  const uint32_t delay = expected_below(41);
  chatter();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(table().last_speaker.get(), 4u);
  // The counter goes from 99 to 100 and passes 50, so the next line is set for frame 250 to 290
  // although nobody spoke.
  EXPECT_EQ(table().next_chatter.get(), 100 + 150 + delay);
}

}  // namespace
}  // namespace velra::test
