// The end of the betting and the showdown: the hand won by folds, the one
// comment, the hands turned face up and the search for the winning slot.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

// A presentation handle: kind and table slot in the top byte.
constexpr uint32_t handle(uint32_t kind, uint32_t slot) { return ((kind << 2) | slot) << 24; }

class PokerShowdownTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).girl_code = kGirls[p];
      seat(p).fold_marker = 0x6000 + p;
      deal(p, {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, static_cast<int32_t>(p)}}, 3);
    }
    table().bet_unit = 50;
    table().pot = 40;
    give_lines();
  }
  void run(void (*state)(PPCContext&, uint8_t*)) {
    calls.clear();
    forget_lines();
    ctx.r3 = kTable;
    state(ctx, base);
  }

  static constexpr uint32_t kGirls[4] = {6, 3, 7, 5};
};

TEST_F(PokerShowdownTest, HandWonByFoldsGoesStraightToTheSettlement) {
  // Slot 2's girl is the one left.
  table().state = 7;
  seat(0).folded = seat(1).folded = seat(3).folded = 1;
  table().fold_count = 3;
  table().seat_of_interest = 2;
  table().display_countdown = 1;
  for (uint32_t p = 0; p < 4; ++p) seat(p).action_copy = 4;
  run(sub_8245DB48);
  EXPECT_EQ(table().state.get(), 10);
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(seat(p).action_copy.get(), 0u) << "labels run out";
  EXPECT_EQ(table().wait.get(), 100u) << "the settlement ran";
  EXPECT_EQ(spoken(), (std::vector<Line>{{7, 17, 2}})) << "won by folds, no showdown comment";
  EXPECT_EQ(table().follow_up_wait.get(), 0u);
  EXPECT_EQ(seat(2).fold_marker.get(), 0x6002u) << "no reveal and no showcase";
  EXPECT_EQ(seat(2).money.get(), 40 * 50);
}

TEST_F(PokerShowdownTest, OneGirlCommentsThenTheHandsStillInTurnFaceUp) {
  // The user's girl has no line and slot 1 folded: slot 2's girl comments,
  // slot 3's does not.
  seat(1).folded = 1;
  table().fold_count = 1;
  table().state = 7;
  table().wait = 5;
  table().display_countdown = 3;
  run(sub_8245DB48);
  EXPECT_EQ(table().state.get(), 7) << "waits for the counter";
  EXPECT_EQ(table().display_countdown.get(), 2u);

  table().wait = 0;
  run(sub_8245DB48);
  EXPECT_EQ(table().state.get(), 8);
  EXPECT_EQ(spoken(), (std::vector<Line>{{7, 5, 2}}));
  EXPECT_EQ(table().follow_up_wait.get(), 45u);
  EXPECT_EQ(table().wait.get(), 60u);
  EXPECT_EQ(table().seat_of_interest.get(), 0u) << "equal hands: the lower suit of card 4";

  run(sub_8245DC58);
  EXPECT_EQ(table().state.get(), 8) << "still waiting";
  table().wait = 0;
  run(sub_8245DC58);
  EXPECT_EQ(table().state.get(), 9);
  EXPECT_EQ(seat(0).fold_marker.get(), handle(4, 0));
  EXPECT_EQ(seat(1).fold_marker.get(), 0x6001u);
  EXPECT_EQ(seat(2).fold_marker.get(), handle(4, 2));
  EXPECT_EQ(seat(3).fold_marker.get(), handle(4, 3));
  EXPECT_EQ(seat(2).shown.get(), 1u) << "the hands are evaluated face up";
  EXPECT_EQ(table().wait.get(), 60u);
}

TEST_F(PokerShowdownTest, WinnerSearchComparesEachCandidateWithTheLaterSlots) {
  struct Case {
    std::vector<uint32_t> players;         // per slot, 4 = empty
    std::vector<std::vector<Card>> hands;  // per player
    std::vector<uint32_t> folded;          // per player
    uint32_t winner;
  };
  const std::vector<Card> pair = {{8, 0}, {8, 1}, {3, 2}, {12, 3}, {7, 0}};
  const std::vector<Card> trips = {{5, 0}, {5, 1}, {5, 2}, {12, 3}, {7, 0}};
  const std::vector<Card> straight = {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 0}};
  const std::vector<Card> low_straight = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}};
  const std::vector<Card> flush = {{2, 1}, {5, 1}, {9, 1}, {11, 1}, {13, 1}};
  // Two equal hands: the lower suit of card 4 wins, equal suits go to the
  // later slot.
  const std::vector<Card> two_pairs_a = {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, 1}};
  const std::vector<Card> two_pairs_b = {{9, 2}, {9, 3}, {4, 0}, {4, 1}, {12, 1}};
  const std::vector<Card> two_pairs_c = {{9, 2}, {9, 3}, {4, 0}, {4, 1}, {12, 2}};
  const Case cases[] = {
      {{0, 1, 2, 3}, {pair, trips, straight, pair}, {0, 0, 0, 0}, 2},
      {{0, 1, 2, 3}, {pair, trips, straight, pair}, {0, 0, 1, 0}, 1},
      {{0, 1, 2, 3}, {low_straight, straight, pair, pair}, {0, 0, 0, 0}, 1},
      {{0, 1, 2, 3}, {straight, pair, flush, low_straight}, {0, 0, 0, 0}, 2},
      {{4, 0, 1, 2}, {two_pairs_a, two_pairs_b, pair}, {0, 0, 0}, 2},
      {{4, 0, 1, 2}, {two_pairs_a, two_pairs_c, pair}, {0, 0, 0}, 1},
      // Player 2's trips sit at no slot: the only one still in wins.
      {{3, 4, 0, 1}, {pair, pair, trips, straight}, {1, 0, 0, 1}, 3},
      {{0, 1, 4, 4}, {flush, pair}, {1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "winner " << c.winner << " first " << c.hands[0][0]);
    for (uint32_t k = 0; k < 4; ++k) table().seat_players[k] = c.players[k];
    table().player_count = static_cast<uint32_t>(c.hands.size());
    for (uint32_t p = 0; p < c.hands.size(); ++p) {
      const auto& h = c.hands[p];
      deal(p, {h[0], h[1], h[2], h[3], h[4]}, 0);
      seat(p).folded = c.folded[p];
      ctx.r3 = kTable;
      ctx.r4 = p;
      sub_8245F1F8(ctx, base);
      seat(p).category = guest::r32(ctx.r3);
    }
    table().seat_of_interest = 9;
    run(sub_8245E540);
    EXPECT_EQ(table().seat_of_interest.get(), c.winner);
  }
}

}  // namespace
}  // namespace velra::test
