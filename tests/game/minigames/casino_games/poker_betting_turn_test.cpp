// The poker table's betting turn: actions of the user's girl and of the
// computer girls, what a call, raise or fold moves, and the end of the round.
#include "casino_result_probe.h"
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

// Pad buttons of the user's input: call, confirm a raise, drop.
constexpr uint32_t kCallButton = 0x40, kConfirmButton = 0x10, kDropButton = 0x20;
// Display handles name the kind and the table slot in the top byte: the
// chips display of slot 0 and the fold marker of slot 1.
constexpr uint32_t kChipsHandleSlot0 = ((7u << 2) | 0) << 24;
constexpr uint32_t kFoldHandleSlot1 = ((3u << 2) | 1) << 24;
// The chips display's record of table slot 0: its data cursor and the
// words after it start over at each show.
constexpr uint32_t kChipsRecordSlot0 = 0x83A92350;
constexpr uint32_t kIdleSpread = 0x82289888;  // bound of the idle wait's draw
// The kept seating is built: it shows as its copy into the game state.
constexpr uint32_t kWinnerSearch = 0x8245E540;
constexpr uint32_t kSuggestHolds = 0x8245BE08;

class PokerBettingTurnTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    // The user's girl at seat 0, computer girls 1-3 at seats 1-3, after the
    // antes: everyone has 10 chips in, the round stands at 11. Player p is
    // girl kGirls[p].
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).round_bet = 10;
      seat(p).money = 5000;
      seat(p).chips = 100;
      seat(p).girl_code = kGirls[p];
    }
    table().state = 4;
    table().phase = 2;
    table().current_bet = 11;
    table().bet_cap = 100;
    table().bet_unit = 50;
    table().pot = 40;
    table().opener = 4;
    table().dealer_seat = 3;
    put_u32(kMoneyWord, 1000);
    table().next_chatter = 1000;  // no idle line during the user's turns
    give_lines();
  }
  // The user's action comes from her pad: a call, a raise of user_raise
  // steps already chosen and confirmed now, a drop, or no press.
  void turn() {
    switch (user_action) {
      case 2: press(kCallButton); break;
      case 3:
        table().raise_amount = user_raise;
        press(kConfirmButton);
        break;
      case 4: press(kDropButton); break;
      default: press(0); break;
    }
    calls.clear();
    arm_casino_result_probe(base);
    forget_lines();
    ctx.r3 = kTable;
    sub_82459698(ctx, base);
  }

  static constexpr uint32_t kGirls[4] = {6, 3, 7, 5};

  uint32_t user_action = 0, user_raise = 0;
};

TEST_F(PokerBettingTurnTest, UserCallPaysAtOnceAndPassesTheTurn) {
  user_action = 2;
  seat(1).action = 3;
  seat(1).action_copy = 3;
  put_u32(kIdleSpread, 40);
  table().last_speaker = 2;
  const uint32_t idle = expected_below(41);
  turn();
  EXPECT_EQ(seat(0).moved_chips.get(), 1u);
  EXPECT_EQ(seat(0).amount_handle.get(), kChipsHandleSlot0);
  EXPECT_EQ(table().pot.get(), 41u);
  EXPECT_EQ(seat(0).money.get(), 4950);
  EXPECT_EQ(seat(0).chips.get(), 99);
  EXPECT_EQ(seat(0).round_bet.get(), 11);
  EXPECT_EQ(seat(0).acted.get(), 1u);
  EXPECT_EQ(table().opener.get(), 0u);
  EXPECT_TRUE(spoken().empty()) << "the user's girl says no line";
  EXPECT_EQ(u32(kMoneyWord), 950u) << "the girl's money follows her seat";
  EXPECT_TRUE(casino_result_kept(base)) << "the casino's seating is kept";
  // The idle talk restarts after the action; the last speaker is kept.
  EXPECT_EQ(table().chatter_counter.get(), 0u);
  EXPECT_EQ(table().next_chatter.get(), 150 + idle);
  EXPECT_EQ(table().last_speaker.get(), 2u);
  EXPECT_EQ(table().wait.get(), 10u);
  EXPECT_EQ(table().current_seat.get(), 1u);
  EXPECT_EQ(seat(1).action.get(), 0u) << "the next player's turn starts clean";
  EXPECT_EQ(seat(1).action_copy.get(), 0u);
  EXPECT_EQ(table().state.get(), 4);
}

TEST_F(PokerBettingTurnTest, LaterCallerSpeaksAsACallAndACheckMovesNothing) {
  // Players 3 and 1 at seats 1 and 2 call what they decided on an earlier
  // frame: the first chips of the round open it, the next one is a call.
  seat_players({0, 3, 1, 2});
  table().current_seat = 1;
  seat(3).action = 2;
  turn();
  EXPECT_EQ(table().opener.get(), 3u) << "the player, not her seat";
  EXPECT_EQ(spoken(), (std::vector<Line>{{5, 2, 1}}));
  EXPECT_EQ(table().current_seat.get(), 2u);
  table().wait = 0;
  seat(1).action = 2;
  turn();
  EXPECT_EQ(table().opener.get(), 3u);
  EXPECT_EQ(spoken(), (std::vector<Line>{{3, 1, 2}}));
  EXPECT_EQ(table().pot.get(), 42u);

  // The user's girl checks: already matched, she moves nothing.
  table().wait = 0;
  table().current_seat = 0;
  table().pot = 40;
  user_action = 2;
  seat(0).round_bet = 11;
  seat(0).amount_handle = 0;
  put_u32(kChipsRecordSlot0 + 496, 0x12345678);
  put_u32(kChipsRecordSlot0 + 508, 9);
  turn();
  EXPECT_EQ(seat(0).moved_chips.get(), 0u);
  // The display still shows 0: its record starts over and its handle is kept.
  EXPECT_EQ(seat(0).amount_handle.get(), kChipsHandleSlot0);
  EXPECT_EQ(u32(kChipsRecordSlot0 + 496), kChipsRecordSlot0 + 16);
  EXPECT_EQ(u32(kChipsRecordSlot0 + 508), 0u);
  EXPECT_EQ(table().pot.get(), 40u);
  EXPECT_EQ(u32(kMoneyWord), 1000u);
  EXPECT_EQ(table().opener.get(), 3u);
}

TEST_F(PokerBettingTurnTest, RaiseRaisesTheBetAndBigOnesArmTheReaction) {
  struct Case {
    uint32_t raise, reaction_before, reaction_after;
  };
  const Case cases[] = {{21, 0, 1}, {20, 0, 0}, {89, 0, 1}, {30, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raise);
    table().current_bet = 11;
    table().pot = 40;
    table().opener = 4;
    table().current_seat = 0;
    table().wait = 0;
    seat(0).round_bet = 10;
    seat(0).raise_sum = 5;
    seat(0).largest_raise = 25;
    seat(0).raise_reaction = c.reaction_before;
    seat(0).money = 5000;
    user_action = 3;
    user_raise = c.raise;
    turn();
    const uint32_t chips = 1 + c.raise;
    EXPECT_EQ(table().current_bet.get(), 11 + c.raise);
    EXPECT_EQ(seat(0).round_bet.get(), static_cast<int32_t>(11 + c.raise));
    EXPECT_EQ(table().pot.get(), 40 + chips);
    EXPECT_EQ(seat(0).money.get(), static_cast<int32_t>(5000 - 50 * chips));
    EXPECT_EQ(seat(0).raise_sum.get(), 5 + c.raise);
    EXPECT_EQ(seat(0).largest_raise.get(), std::max(25u, c.raise));
    EXPECT_EQ(seat(0).raise_reaction.get(), c.reaction_after);
    EXPECT_EQ(table().raise_amount.get(), 0u);
    EXPECT_EQ(table().opener.get(), 0u);
  }
}

TEST_F(PokerBettingTurnTest, OverrideKeepsTheGirlsMoneyButTheTableStillPays) {
  put_u32(kOverride, 1);
  put_u32(kMoneyWord, 77);
  user_action = 2;
  turn();
  EXPECT_EQ(u32(kMoneyWord), 77u);
  EXPECT_TRUE(casino_result_untouched(base));
  EXPECT_EQ(seat(0).money.get(), 4950);
  EXPECT_EQ(seat(0).chips.get(), 99);
}

TEST_F(PokerBettingTurnTest, UndecidedUserOnlyTestsTheRound) {
  user_action = 0;
  table().voice_busy = 1;
  turn();
  EXPECT_EQ(table().chatter_counter.get(), 1u) << "the idle chatter runs in her turn";
  EXPECT_EQ(table().voice_busy.get(), 0u);
  EXPECT_EQ(table().current_seat.get(), 0u);
  EXPECT_EQ(table().pot.get(), 40u);
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(table().wait.get(), 0u);
}

TEST_F(PokerBettingTurnTest, ComputerDecisionIsAppliedOnALaterFrame) {
  // The second round's basic opponent drops at once: her no-percentage is
  // so high that she is never willing, and a raising percentage of 0 for her
  // hand drops (one draw, the willingness roll).
  table().phase = 3;
  table().current_seat = 1;
  put_u32(0x82D667C0 + 40 * kGirls[1] + 4, 1000);
  int folds = 0, hesitations = 0;
  for (int round = 0; round < 60; ++round) {
    seat(1).action = 0;
    seat(1).folded = 0;
    table().fold_count = 0;
    table().wait = 0;
    table().follow_up_wait = 0;
    table().current_seat = 1;
    const uint32_t r = expected_below(100);
    reference();  // the hesitation line's chance draw, or the willingness roll
    const uint32_t wait = r < 3 ? 0 : 10 + expected_below(31);
    turn();
    if (r < 3) {
      ++hesitations;
      EXPECT_EQ(spoken(), (std::vector<Line>{{3, 14, 1}}));
      EXPECT_EQ(table().follow_up_wait.get(), 60u);
      EXPECT_EQ(seat(1).action.get(), 0u);
      continue;
    }
    ++folds;
    EXPECT_EQ(seat(1).action.get(), 4u);
    EXPECT_EQ(seat(1).action_copy.get(), 4u);
    EXPECT_EQ(table().wait.get(), wait);
    EXPECT_EQ(seat(1).folded.get(), 0u) << "not applied in the deciding frame";
    EXPECT_TRUE(spoken().empty());
    EXPECT_EQ(table().current_seat.get(), 1u);
    table().wait = 0;
    reference();        // the fold line's chance draw
    expected_below(1);  // the idle wait's draw
    turn();
    EXPECT_EQ(seat(1).folded.get(), 1u);
    EXPECT_EQ(seat(1).fold_marker.get(), kFoldHandleSlot1);
    EXPECT_EQ(table().fold_count.get(), 1u);
    EXPECT_EQ(spoken(), (std::vector<Line>{{3, 4, 1}}));
    EXPECT_EQ(table().current_seat.get(), 2u);
    // No second decision: its draw would put the next round's draws out.
  }
  EXPECT_GT(hesitations + folds, 0);
  EXPECT_GT(folds, 0);
}

TEST_F(PokerBettingTurnTest, ThreeFoldsEndTheHandWithoutADraw) {
  // The user's girl sits last; the three computer girls hold no pair on an
  // ordinary table and fold in turn.
  seat_players({1, 2, 3, 0});
  seat(0).user_flag = 1;
  for (uint32_t p = 1; p < 4; ++p) deal(p, {{2, 0}, {5, 1}, {9, 2}, {11, 3}, {13, 0}}, 1);
  table().current_seat = 0;
  int frames = 0;
  while (table().state.get() == 4 && frames < 200) {
    table().wait = 0;
    turn();
    ++frames;
  }
  EXPECT_EQ(table().state.get(), 7);
  EXPECT_EQ(table().fold_count.get(), 3u);
  EXPECT_EQ(table().phase.get(), 2u) << "no draw";
  for (uint32_t p = 1; p < 4; ++p) EXPECT_EQ(seat(p).folded.get(), 1u) << p;
  EXPECT_EQ(seat(0).folded.get(), 0u);
  EXPECT_EQ(table().seat_of_interest.get(), 3u) << "the winner search found her slot";
  EXPECT_EQ(table().display_countdown.get(), 30u);
  EXPECT_EQ(u32(kMoneyWord), 1000u);
  EXPECT_EQ(table().pot.get(), 40u);
}

TEST_F(PokerBettingTurnTest, MatchedRoundGoesToTheDrawAndOpenRoundsWrap) {
  for (uint32_t p = 0; p < 4; ++p) {
    seat(p).round_bet = 11;
    seat(p).acted = 1;
    seat(p).action = 2;
  }
  seat(2).folded = 1;
  seat(2).round_bet = 10;  // folded players do not hold the round
  deal(0, {{9, 2}, {4, 0}, {13, 0}, {4, 1}, {11, 3}}, 2);
  table().current_seat = 4;
  turn();
  EXPECT_EQ(table().state.get(), 5);
  EXPECT_EQ(table().phase.get(), 1u);
  EXPECT_EQ(table().current_seat.get(), 0u) << "after dealer seat 3";
  // The user's pair is suggested for holding, arranged first.
  EXPECT_EQ(seat(0).hand[0].rank.get(), 4);
  EXPECT_EQ(seat(0).hand[1].rank.get(), 4);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(seat(0).hand[k].hold.get(), k < 2 ? 1u : 0u) << k;
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(seat(p).action.get(), 0u);
  EXPECT_EQ(table().display_countdown.get(), 30u);

  // One player below the bet keeps it open: past the last seat the turn
  // wraps to seat 0.
  table().state = 4;
  seat(3).round_bet = 10;
  seat(0).action = 2;
  table().current_seat = 4;
  table().raise_amount = 9;
  turn();
  EXPECT_EQ(table().state.get(), 4);
  EXPECT_EQ(table().current_seat.get(), 0u);
  EXPECT_EQ(table().raise_amount.get(), 0u);
  EXPECT_EQ(seat(0).action.get(), 0u);
}

TEST_F(PokerBettingTurnTest, OrdinaryTableNeverRaisesInTheFirstRound) {
  // Computer girls with two pairs call or fold; the bet never moves.
  for (uint32_t p = 0; p < 4; ++p) deal(p, {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, 0}}, 3);
  put_u32(0x82D66520 + 36 * 3 + 24 + 8, 30);  // rule rate for four players
  put_u32(0x82D666C0, 1000);
  put_u32(0x82D666C0 + 4, 50);
  seat(0).user_flag = 0;
  for (int frame = 0; frame < 200 && table().state.get() == 4; ++frame) {
    table().wait = 0;
    turn();
    EXPECT_EQ(table().current_bet.get(), 11u);
    for (uint32_t p = 0; p < 4; ++p) EXPECT_NE(seat(p).action.get(), 3u);
  }
  EXPECT_NE(table().state.get(), 4);
}

TEST_F(PokerBettingTurnTest, TableModeRaisesStopAtTheCap) {
  // Four computer girls that raise at every turn they can, by 30 to 40
  // chips: the bet climbs to the cap of 100 and no further, and the round
  // ends there with everyone matched.
  table().table_mode = 1;
  table().style = 1;
  seat(0).user_flag = 0;
  for (uint32_t p = 0; p < 4; ++p) {
    deal(p, {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, 0}}, 3);  // two pairs
    const uint32_t personality = 0x82D667C0 + 40 * kGirls[p];
    put_u32(personality + 0, 100);
    put_u32(personality + 16, 100);
    put_u32(personality + 20, 200);
    put_u32(personality + 24, 100);
  }
  put_u32(0x82D669CC + 8 * 3, 100);  // category weight: raise gate always open
  put_u32(0x82D66A20, 30);           // raise base and spread
  put_u32(0x82D66A20 + 4, 5);
  int raises = 0;
  for (int frame = 0; frame < 400 && table().state.get() == 4; ++frame) {
    table().wait = 0;
    turn();
    ASSERT_LE(table().current_bet.get(), 100u);
    for (uint32_t p = 0; p < 4; ++p) raises += seat(p).action_copy.get() == 3;
  }
  EXPECT_EQ(table().state.get(), 5);
  EXPECT_EQ(table().current_bet.get(), 100u);
  EXPECT_GT(raises, 0);
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(seat(p).round_bet.get(), 100) << p;
  EXPECT_EQ(table().pot.get(), 40u + 4 * 90);
}

}  // namespace
}  // namespace velra::test
