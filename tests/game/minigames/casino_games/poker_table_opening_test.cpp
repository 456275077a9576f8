// The poker table's opening, seating, deal wait, settlement and close.
#include "poker_round_fixture.h"
#include "table_message_probe.h"

namespace velra::test {
namespace {

// Four-byte words indexed by table message, each holding a message number, so index 2 sits at +8.
constexpr uint32_t kIndexedMessages = 0x8228A5C8;
// The seat set-up shows in its marker flag and the markers it writes.
constexpr uint32_t kMarkersReady = 0x83DC89C0;
// One 80-byte record per seat: the girl's code at +0, a flag byte at +60 and the player number at
// +64. Seat 2 therefore starts at +160.
constexpr uint32_t kMarkers = 0x83A95C40;
// The next hand shows as its presentation reset, which clears this word.
constexpr uint32_t kResetWord = 0x83354C90 + 4816 * 3;
// While this byte is nonzero, the seating places the girls but stays in state 1.
constexpr uint32_t kLoadsPending = 0x839472D8;

// The fixture lays out the lookups the opening follows for the card face and the stake. Tests that
// call other table states directly set the state and wait themselves.
class PokerOpeningTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    // The player is character code 5, girl 2 with card face 0xFACE0002.
    put_u8(0x833B8521, 5);
    put_u8(0x82BE4B58 + 5, 2);
    put_u32(0x82D67B8C + 8, 0xFACE0002);
    // Hub cursor 3 (poker), stake option 1 of its list, list entry 2 -> 40.
    put_u32(0x82E2254C, 3);
    // The stake is reached in steps: cursor 3 picks the option word at +12 and the list pointer at
    // +12, option 1 picks the list's second word, which is 2, and entry 2 of the amounts gives 40.
    put_u32(0x82E22558 + 12, 1);
    put_u32(0x82D711F0 + 12, 0x82D71300);
    put_u32(0x82D71300 + 4, 2);
    put_u32(0x82D71300, 1);
    put_u32(0x82D711A0 + 8, 40);
    // Entry 1 is what option 0 would lead to. Its different amount, 25, makes a wrongly read
    // option show up in bet_unit.
    put_u32(0x82D711A0 + 4, 25);
  }
  void open() {
    ctx.r3 = kTable;
    sub_82458938(ctx, base);
  }
};

TEST_F(PokerOpeningTest, OpeningBuildsTheDeckAndTakesTheStake) {
  seat_players({0, 1, 2, 4});
  // Indexed table message 2 reads message 1140.
  put_u32(kIndexedMessages + 4 * 2, 1140);
  const uint32_t text = put_message(base, 1140, u"Ante up");
  open();
  for (uint32_t s = 0; s < 4; ++s)
    for (uint32_t r = 1; r <= 13; ++r) {
      // Each suit takes 312 bytes, 13 cards of 24 bytes, and ranks start at 1. Rank 13 of suit 3
      // is at 16052 + 936 + 288 = 17276.
      const uint32_t card = kTable + 16052 + 312 * s + 24 * (r - 1);
      ASSERT_EQ(u32(card), r);
      ASSERT_EQ(u32(card + 4), s);
      ASSERT_EQ(u32(card + 8), 0xFACE0002u);
    }
  EXPECT_EQ(table().bet_cap.get(), 100u);
  EXPECT_EQ(table().bet_unit.get(), 40u);
  EXPECT_EQ(table().wait.get(), 80u);
  EXPECT_EQ(table().state.get(), 1);
  EXPECT_EQ(shown_message_key(base), 264u);
  EXPECT_EQ(message_slot(base).request.text.get(), text);
  EXPECT_EQ(shown_message_text(base), u"Ante up");
  EXPECT_EQ(u8(kMarkersReady), 1u) << "the seats' markers were set up";
  EXPECT_EQ(u32(kMarkers + 80 * 3), 254u) << "seat 3 is empty";
  // Player number 4 stands for an empty seat, as it does in seat_players.
  EXPECT_EQ(u32(kMarkers + 80 * 3 + 64), 4u);
}

TEST_F(PokerOpeningTest, OpeningSpeakerIsAComputerGirlBeforeTheLastSeat) {
  // Per seat, 0 is the user's player and 4 is empty. In the first seating, a search from seat 1
  // meets the user and moves on to seat 2, hence {0, 2, 2}.
  struct Case {
    std::vector<uint32_t> seats;
    std::vector<uint32_t> speakers;  // by the draw in [0, n - 1)
  };
  // Four players: the search covers seats 0-2 and wraps inside them.
  const Case cases[] = {
      {{2, 0, 3, 1}, {0, 2, 2}},
      {{0, 4, 2, 1}, {2, 2, 2}},  // user and empty seats skipped
      {{0, 4, 4, 1}, {4, 4, 4}},  // only seat 3 holds a computer girl: nobody
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      for (uint32_t k = 0; k < 4; ++k) table().seat_players[k] = c.seats[k];
      // The count stays 4 even where seats are empty, so the start is drawn from seats 0 to 2 in
      // all three seatings.
      table().player_count = 4;
      // The expected draws must be taken in the opening's own order, the dealer below 4 first and
      // then the search start below 3. Swapping them would pair the draws with the wrong ranges.
      const uint32_t dealer = expected_below(4);
      const uint32_t start = expected_below(3);
      open();
      EXPECT_EQ(table().dealer_seat.get(), dealer);
      EXPECT_EQ(table().seat_of_interest.get(), c.speakers[start])
          << c.seats[0] << c.seats[1] << c.seats[2] << c.seats[3] << " from " << start;
    }
  }
}

TEST_F(PokerOpeningTest, SeatingPlacesTheGirlsUntilTheAssetsAreIn) {
  seat_players({0, 4, 1, 4});
  seat(0).girl_code = 2;
  seat(1).girl_code = 7;
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  table().state = 1;
  table().dealer_seat = 1;

  put_u32(kResetWord, 0x55);
  table().wait = 3;
  ctx.r3 = kTable;
  sub_82458B48(ctx, base);
  EXPECT_EQ(u32(0x83A95C40 + 160), 0u) << "nothing while the wait runs";

  table().wait = 0;
  put_u8(kLoadsPending, 1);
  ctx.r3 = kTable;
  sub_82458B48(ctx, base);
  // Seat 2 holds player 1, so its marker carries that player's girl code 7, and the next line
  // checks the player number 1.
  EXPECT_EQ(u32(0x83A95C40 + 160), 7u);
  EXPECT_EQ(u32(0x83A95C40 + 160 + 64), 1u);
  EXPECT_EQ(u8(0x83A95C40 + 160 + 60), 1u);
  EXPECT_EQ(u32(0x83A95C40), 2u);
  EXPECT_EQ(u32(0x83A95C40 + 80 + 64), 0u) << "empty seat 1";
  EXPECT_EQ(f32(0x83C0ED30 + 16 * 7 + 12), 1.0f);
  EXPECT_EQ(table().state.get(), 1);
  EXPECT_EQ(u32(kResetWord), 0x55u) << "no reset yet";
  EXPECT_EQ(table().dealer_seat.get(), 1u);

  // With the loads done, the same call goes on to state 2 and starts the next hand's reset, which
  // the earlier calls held back.
  put_u8(kLoadsPending, 0);
  ctx.r3 = kTable;
  sub_82458B48(ctx, base);
  EXPECT_EQ(table().state.get(), 2);
  EXPECT_EQ(u32(kResetWord), 0u) << "the next hand's reset";
  EXPECT_EQ(table().dealer_seat.get(), 2u) << "the next hand moved the dealer on";
  // The date comes from the running clock, so the test can check just a lower bound.
  EXPECT_GE(table().opened_at[0].get(), 2000) << "the local year";
}

TEST_F(PokerOpeningTest, DealNeedsTenBetUnitsOfMoney) {
  // The hand start takes the ante of ten units (none in free play).
  struct Case {
    uint32_t money, override_word, buttons;
    bool starts;
    uint32_t leaves, money_after;
  };
  // With a unit of 40 the threshold is 400: 400 starts and leaves 0, 399 stays put. Buttons 0x20
  // and 0x200 make the call return 1 whether or not the hand starts. 0xFFFFFFFF passes as a huge
  // unsigned amount, yet is -1 when signed, so the ante leaves 0.
  const Case cases[] = {
      {400, 0, 0x10, true, 0, 0},
      {399, 0, 0x10, false, 0, 399},
      {399, 0, 0x100, false, 0, 399},
      {1000, 0, 0x40, true, 0, 600},
      {0, 1, 0x40, true, 0, 0},
      {400, 0, 0x10 | 0x20, true, 1, 0},
      {399, 0, 0x100 | 0x200, false, 1, 399},
      {0xFFFFFFFF, 0, 0x10, true, 0, 0},  // unsigned test; the ante stops at 0
      {400, 0, 0x80, false, 0, 400},
  };
  seat_players({0, 1, 4, 4});
  table().bet_unit = 40;
  put_u8(0x83986D98 + 12561, 5);  // the game state's girl: her money word is the one asked
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    table().state = 2;
    panel().label = 3;
    put_u32(kMoneyWord, c.money);
    put_u32(kOverride, c.override_word);
    press(c.buttons);
    calls.clear();
    // The counter carries over from case to case, so each one compares with the value read just
    // before its call.
    const uint32_t hands = table().hand_counter.get();
    ctx.r3 = kTable;
    sub_82458F00(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.leaves);
    // The loop never resets this word, and it still reads 1 after consecutive refusals, so it does
    // not count up over calls.
    EXPECT_EQ(table().deal_wait.get(), 1u);
    EXPECT_EQ(table().state.get(), c.starts ? 3 : 2);
    EXPECT_EQ(table().hand_counter.get(), hands + (c.starts ? 1 : 0));
    EXPECT_EQ(panel().label.get(), c.starts ? 0 : 3);
    EXPECT_EQ(u32(kMoneyWord), c.money_after);
  }
}

TEST_F(PokerOpeningTest, SettlementMovesTheUserWinOntoThePanelMoney) {
  seat_players({1, 0, 2, 4});
  table().bet_unit = 50;
  table().pot = 37;
  struct Case {
    uint32_t winner_seat;
    int32_t first, second;
  };
  // The win is pot times unit, 37 * 50 = 1850. It leaves the first amount's target and joins the
  // second's when the winning seat holds player 0.
  const Case cases[] = {
      {1, 5000 - 1850, 20000 + 1850},  // seat 1 holds the user's girl
      {0, 5000, 20000},
      {2, 5000, 20000},
      {7, 5000, 20000},  // no seat: no win of hers
  };
  for (const Case& c : cases) {
    panel().first = {5000, 5000, 0};
    panel().second = {20000, 20000, 0};
    table().state = 10;
    table().wait = 0;
    table().seat_of_interest = c.winner_seat;
    // A starting value other than 4 lets the last check show that the departure check wrote the
    // field.
    table().end_pick = 2;
    calls.clear();
    ctx.r3 = kTable;
    sub_8245E628(ctx, base);
    EXPECT_EQ(panel().first.target.get(), c.first) << c.winner_seat;
    EXPECT_EQ(panel().second.target.get(), c.second) << c.winner_seat;
    EXPECT_EQ(table().state.get(), 11);
    EXPECT_EQ(table().wait.get(), 10u);
    EXPECT_EQ(u8(kTable + 17928 + 8), 1u);
    EXPECT_EQ(table().end_pick.get(), 4u) << "the departure check ran: nobody leaves";
  }
}

TEST_F(PokerOpeningTest, SettlementCountsTheActionDisplayDownFirst) {
  seat_players({0, 1, 2, 4});
  // Player 3 gets a label too, although three are seated, to show where the clearing stops.
  for (uint32_t p = 0; p < 4; ++p) seat(p).action_copy = 3;
  table().state = 10;
  table().wait = 5;
  // Two calls bring this to 0, and the labels clear on the call that reaches it. The wait of 5
  // keeps the settlement itself from running meanwhile.
  table().display_countdown = 2;
  ctx.r3 = kTable;
  sub_8245E628(ctx, base);
  EXPECT_EQ(table().display_countdown.get(), 1u);
  EXPECT_EQ(seat(0).action_copy.get(), 3u);
  ctx.r3 = kTable;
  sub_8245E628(ctx, base);
  EXPECT_EQ(table().display_countdown.get(), 0u);
  EXPECT_EQ(seat(2).action_copy.get(), 0u);
  EXPECT_EQ(seat(3).action_copy.get(), 3u) << "only players 0 .. n - 1";
  EXPECT_EQ(table().state.get(), 10) << "the wait still runs";
}

TEST_F(PokerOpeningTest, CloseShutsTheDialogueAndEmptiesTheTableAmount) {
  int closes = 0;
  uint32_t seen_r4 = 0;
  // Stands in for the window's close handler, counting its calls and keeping the argument it
  // receives in r4.
  fake(0x82A00800, [&](PPCContext& c, uint8_t*) {
    ++closes;
    seen_r4 = guest::r32(c.r4);
  });
  // State 2 is an open window. The two words set next are its close handler and the argument
  // passed to it.
  put_u32(0x833BC450, 2);
  put_u32(0x833BC46C, 0x82A00800);
  put_u32(0x833BC470, 0x1234);
  // The first amount is caught partway through a change, with a step of -10, so the checks show
  // that the close clears the movement as well as the amount.
  panel().first = {700, 650, -10};
  panel().second = {9000, 9000, 0};
  panel().label = 1;
  panel().visible = 1;
  ctx.r3 = kTable;
  sub_82458828(ctx, base);
  EXPECT_EQ(u32(0x833BC450), 4u);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(seen_r4, 0x1234u);
  EXPECT_EQ(u16(0x833BC45E), 8u);
  EXPECT_EQ(u32(0x833BC458), 1u);
  EXPECT_EQ(panel().first.target.get(), 0);
  EXPECT_EQ(panel().first.current.get(), 0);
  EXPECT_EQ(panel().first.step.get(), 0);
  EXPECT_EQ(panel().second.target.get(), 9000);
  EXPECT_EQ(panel().label.get(), 4);
  EXPECT_EQ(panel().visible, 0);
  EXPECT_EQ(u32(0x83323BB0), 2u);

  // Without an open window the dialogue is left alone.
  put_u32(0x833BC450, 3);
  // The second close starts from state 3, so the state must stay 3 and the handler count must stay
  // at 1.
  ctx.r3 = kTable;
  sub_82458828(ctx, base);
  EXPECT_EQ(u32(0x833BC450), 3u);
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace velra::test
