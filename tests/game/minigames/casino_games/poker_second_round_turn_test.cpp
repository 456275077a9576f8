// The betting round after the draw: players at the cap pass, the lines of
// calls and raises, whose money moves inside the call, and the round's end.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kConfirmRaise = 0x10;     // the user's pad: confirms the raise steps chosen
constexpr uint32_t kGirlMoney = 0x83986D9C;  // nine money words, one per girl

class PokerSecondRoundTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    seat_players({0, 1, 2, 3});
    seat(0).user_flag = 1;
    for (uint32_t p = 0; p < 4; ++p) {
      seat(p).round_bet = 30;
      seat(p).money = 5000;
      seat(p).chips = 100;
      seat(p).girl_code = kGirls[p];
      deal(p, {{9, 0}, {9, 1}, {4, 2}, {4, 3}, {12, static_cast<int32_t>(p)}}, 3);
    }
    table().state = 6;
    table().phase = 3;
    table().current_bet = 31;
    table().bet_cap = 100;
    table().bet_unit = 50;
    table().pot = 120;
    table().opener = 4;
    for (uint32_t g = 0; g < 9; ++g) put_u32(kGirlMoney + 4 * g, 7000 + g);
    table().next_chatter = 1000;
    give_lines();
  }
  void turn() {
    calls.clear();
    forget_lines();
    table().wait = 0;
    ctx.r3 = kTable;
    sub_8245D4E0(ctx, base);
  }
  std::vector<uint32_t> money_words() {
    std::vector<uint32_t> out;
    for (uint32_t g = 0; g < 9; ++g) out.push_back(u32(kGirlMoney + 4 * g));
    return out;
  }

  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }

  static constexpr uint32_t kGirls[4] = {6, 3, 2, 5};  // the user's girl is girl 2 of the money
};

TEST_F(PokerSecondRoundTest, PlayerAtTheCapPassesWithoutDeciding) {
  seat(1).round_bet = 100;
  table().current_bet = 100;
  table().current_seat = 1;
  table().raise_amount = 6;
  turn();
  EXPECT_EQ(seat(1).acted.get(), 1u);
  EXPECT_EQ(seat(1).action.get(), 0u);
  EXPECT_EQ(table().current_seat.get(), 2u);
  EXPECT_EQ(table().raise_amount.get(), 0u);
  EXPECT_EQ(seat(1).action_copy.get(), 0u);
  EXPECT_EQ(next_raw(), reference()) << "no hesitation roll and no decision drew";
  EXPECT_TRUE(spoken().empty());
  EXPECT_EQ(table().pot.get(), 120u);
}

TEST_F(PokerSecondRoundTest, FirstChipsOfTheRoundOpenItAndBigRaisesMarkOnce) {
  // Slot 1 calls what it decided earlier: the first chips of the round.
  table().current_seat = 1;
  seat(1).action = 2;
  turn();
  EXPECT_EQ(spoken(), (std::vector<Line>{{3, 2, 1}}));
  EXPECT_EQ(table().opener.get(), 1u);
  EXPECT_EQ(seat(1).round_bet.get(), 31);
  EXPECT_EQ(table().current_seat.get(), 2u);
  EXPECT_EQ(seat(2).action.get(), 0u) << "the next player decides afresh";

  // A later call speaks as a call; every raise as the first chips.
  struct Case {
    uint32_t action, raise, mark_before, mark_after, line;
  };
  const Case cases[] = {
      {2, 0, 0, 0, 1}, {3, 21, 0, 1, 2}, {3, 20, 0, 0, 2}, {3, 40, 2, 2, 2}, {3, 30, 1, 1, 2}};
  uint32_t raises = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " raise " << c.raise);
    table().current_bet = 31;
    table().current_seat = 2;
    seat(2).round_bet = 30;
    seat(2).raise_sum = 4;
    seat(2).largest_raise = 25;
    seat(2).raise_reaction = c.mark_before;
    seat(2).action = c.action;
    table().raise_amount = c.raise;
    turn();
    raises += c.action == 3;
    EXPECT_EQ(spoken(), (std::vector<Line>{{2, c.line, 2}}));
    EXPECT_EQ(table().current_bet.get(), 31 + c.raise);
    EXPECT_EQ(seat(2).round_bet.get(), static_cast<int32_t>(31 + c.raise));
    EXPECT_EQ(seat(2).moved_chips.get(), 1 + c.raise);
    EXPECT_EQ(seat(2).raise_sum.get(), 4 + c.raise);
    EXPECT_EQ(seat(2).largest_raise.get(), std::max(25u, c.raise));
    EXPECT_EQ(seat(2).raise_reaction.get(), c.mark_after);
    EXPECT_EQ(table().raise_count.get(), raises);
    EXPECT_EQ(table().opener.get(), 1u);
    EXPECT_EQ(table().raise_amount.get(), 0u);
  }
}

TEST_F(PokerSecondRoundTest, OnlyTheUsersOwnBetsMoveAGirlsMoneyInsideTheCall) {
  struct Case {
    uint32_t free_play, slot;
    int32_t user_money_change;
  };
  // The user's girl raises 9 (10 chips, 500 money); a computer girl raises
  // the same.
  const Case cases[] = {{0, 0, -500}, {1, 0, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "free play " << c.free_play << " slot " << c.slot);
    put_u32(kOverride, c.free_play);
    const uint32_t p = c.slot;
    table().current_bet = 31;
    table().current_seat = c.slot;
    seat(p).round_bet = 30;
    seat(p).money = 5000;
    seat(p).chips = 100;
    // The user's girl confirms the 9 steps on her pad; the computer girl
    // decided them earlier.
    press(kConfirmRaise);
    seat(p).action = 3;
    table().raise_amount = 9;
    const std::vector<uint32_t> before = money_words();
    turn();
    std::vector<uint32_t> expected = before;
    expected[2] = static_cast<uint32_t>(static_cast<int32_t>(before[2]) + c.user_money_change);
    EXPECT_EQ(money_words(), expected);
    EXPECT_EQ(seat(p).money.get(), 4500) << "the table's own result falls anyway";
    EXPECT_EQ(seat(p).chips.get(), 90);
    EXPECT_EQ(seat(p).round_bet.get(), 40);
  }
}

TEST_F(PokerSecondRoundTest, RoundEndsInTheShowdownOrAtOnceWhenAllButOneFolded) {
  // Everyone matched: the showdown follows after the voice wait. Player 2's
  // two pairs beat the others' (the kicker's suit breaks the tie).
  for (uint32_t p = 0; p < 4; ++p) {
    seat(p).round_bet = 31;
    seat(p).acted = 1;
  }
  deal(2, {{10, 0}, {10, 1}, {4, 2}, {4, 3}, {12, 0}}, 3);
  table().current_seat = 4;
  turn();
  EXPECT_EQ(table().state.get(), 7);
  EXPECT_EQ(table().seat_of_interest.get(), 2u);
  EXPECT_EQ(table().follow_up_wait.get(), 30u);
  EXPECT_EQ(table().display_countdown.get(), 30u);

  // One player below the bet keeps the round open and wraps it to slot 0.
  table().state = 6;
  table().follow_up_wait = 0;
  seat(3).round_bet = 30;
  table().current_seat = 4;
  turn();
  EXPECT_EQ(table().state.get(), 6);
  EXPECT_EQ(table().current_seat.get(), 0u);

  // Slot 3's fold leaves one player: the round ends without the voice wait.
  seat(1).folded = 1;
  seat(2).folded = 1;
  table().fold_count = 2;
  seat(3).action = 4;
  table().current_seat = 3;
  turn();
  EXPECT_EQ(seat(3).folded.get(), 1u);
  EXPECT_EQ(spoken(), (std::vector<Line>{{5, 4, 3}}));
  EXPECT_EQ(table().state.get(), 7);
  EXPECT_EQ(table().seat_of_interest.get(), 0u);
  EXPECT_EQ(table().follow_up_wait.get(), 0u);
  EXPECT_EQ(table().display_countdown.get(), 30u);
}

}  // namespace
}  // namespace velra::test
