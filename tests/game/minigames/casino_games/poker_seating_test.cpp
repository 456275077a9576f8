// Seating at the poker table and the opponents' numbers: adding and giving
// seats, the random seating over the four slots, the loss limit, the
// opponents' yes/no roll and the stake test.
#include <set>

#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kParams = 0x82D667C0;  // 40 bytes per character
constexpr uint32_t kGirlSeat = 0x82E22540 + 0x50;

class PokerSeatingTest : public PokerRoundTest {
 protected:
  void params(uint32_t character, uint32_t offset, uint32_t value) {
    put_u32(kParams + 40 * character + offset, value);
  }
  uint32_t add(uint32_t character) {
    ctx.r3 = kTable;
    ctx.r4 = character;
    sub_8245ED70(ctx, base);
    return guest::r32(ctx.r3);
  }
  void seat_at_random() {
    ctx.r3 = kTable;
    sub_8245EE80(ctx, base);
  }
  int32_t loss_limit(uint32_t s) {
    ctx.r3 = kTable;
    ctx.r4 = s;
    sub_824604E8(ctx, base);
    return seat(s).loss_limit.get();
  }
  uint32_t call_yes_no(uint32_t s) {
    ctx.r3 = kTable;
    ctx.r4 = s;
    sub_824600D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The inclusive draw [0, n] the generator gives next.
  uint32_t expected_upto(uint32_t n) { return expected_below(n + 1); }
};

// Seats fill in order until four; each newcomer starts clean (not the
// human's, no money result, no limit, reset for the hand) with her
// character; a fifth call answers 0 and changes nothing.
TEST_F(PokerSeatingTest, AddingSeatsStopsAtFour) {
  for (uint32_t s = 0; s < 4; ++s) {
    seat(s).user_flag = 1;
    seat(s).money = -500;
    seat(s).chips = 7;
    seat(s).hands_over_limit = 3;
    seat(s).turn_order = 2;
  }
  for (uint32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(add(5 + s), 1u);
    EXPECT_EQ(table().player_count.get(), s + 1);
    EXPECT_EQ(seat(s).girl_code.get(), 5 + s);
    EXPECT_EQ(seat(s).user_flag.get(), 0u);
    EXPECT_EQ(seat(s).money.get(), 0);
    EXPECT_EQ(seat(s).chips.get(), 0);
    EXPECT_EQ(seat(s).hands_over_limit.get(), 0u);
    EXPECT_EQ(seat(s).loss_limit.get(), 0) << "characters without a limit base";
    EXPECT_EQ(seat(s).turn_order.get(), -1);
    EXPECT_EQ(seat(s).card_cursor.get(), 5u);
  }
  seat(3).money = 44;
  EXPECT_EQ(add(2), 0u);
  EXPECT_EQ(table().player_count.get(), 4u);
  EXPECT_EQ(seat(3).girl_code.get(), 8u);
  EXPECT_EQ(seat(3).money.get(), 44);
  // A seat given to another girl starts clean too; a seat past the four is
  // not written.
  seat(2).money = 90;
  ctx.r3 = kTable;
  ctx.r4 = 2;
  ctx.r5 = 1;
  sub_8245EE18(ctx, base);
  EXPECT_EQ(seat(2).girl_code.get(), 1u);
  EXPECT_EQ(seat(2).money.get(), 0);
  const uint32_t after = kTable + 32 + 3992 * 4;  // the word past the seats
  put_u32(after + 168, 0x1234);
  ctx.r3 = kTable;
  ctx.r4 = 4;
  ctx.r5 = 1;
  sub_8245EE18(ctx, base);
  EXPECT_EQ(u32(after + 168), 0x1234u);
}

// The limit is base x (16 + a + b) / 20 with two draws a, b in [0, 4],
// truncated toward zero (-33 x 17 / 20 = -28.05 gives -28): -100 gives -80 to -120 in steps of 5; a
// base of 0 draws nothing; seat 0 has no limit.
TEST_F(PokerSeatingTest, LossLimitIsEightyToOneHundredTwentyPercentOfTheBase) {
  std::set<int32_t> seen;
  for (int32_t limit_base : {-100, -33, 47}) {
    params(3, 0x24, static_cast<uint32_t>(limit_base));
    seat(1).girl_code = 3;
    for (int k = 0; k < 40; ++k) {
      const auto a = static_cast<int32_t>(expected_upto(4));
      const auto b = static_cast<int32_t>(expected_upto(4));
      const int32_t limit = loss_limit(1);
      EXPECT_EQ(limit, limit_base * (16 + a + b) / 20);
      if (limit_base == -100) {
        EXPECT_TRUE(limit <= -80 && limit >= -120 && limit % 5 == 0) << limit;
        seen.insert(limit);
      }
    }
  }
  EXPECT_GE(seen.size(), 5u) << "the sums of two draws spread over the range";
  params(4, 0x24, 0);
  seat(1).girl_code = 4;
  seat(1).loss_limit = 9;
  EXPECT_EQ(loss_limit(1), 0);
  seat(0).girl_code = 3;
  seat(0).loss_limit = 9;
  EXPECT_EQ(loss_limit(0), 9);
  EXPECT_EQ(next_raw(), reference()) << "neither drew";
}

// Seat 0 sits in slot 2, slot 0 takes one of the others, the rest go to
// slots 1 and 3 at random; each girl's slot is written to the casino block.
TEST_F(PokerSeatingTest, RandomSeatingKeepsSeatZeroInSlotTwo) {
  const uint32_t characters[] = {6, 2, 8, 0};
  for (uint32_t s = 0; s < 4; ++s) seat(s).girl_code = characters[s];
  // Two seats: only slots 0 and 2.
  table().player_count = 2;
  seat_at_random();
  EXPECT_EQ(table().seat_players[0].get(), 1u);
  EXPECT_EQ(table().seat_players[1].get(), 4u);
  EXPECT_EQ(table().seat_players[2].get(), 0u);
  EXPECT_EQ(table().seat_players[3].get(), 4u);
  EXPECT_EQ(u32(kGirlSeat + 4 * 6), 2u);
  EXPECT_EQ(u32(kGirlSeat + 4 * 2), 0u);

  // Three seats: the third goes to slot 1 or slot 3 about equally often.
  table().player_count = 3;
  int in_slot1 = 0, in_slot3 = 0;
  for (int k = 0; k < 200; ++k) {
    seat_at_random();
    ASSERT_EQ(table().seat_players[2].get(), 0u);
    const uint32_t first = table().seat_players[0].get();
    ASSERT_TRUE(first == 1 || first == 2);
    const uint32_t third = 3 - first;
    if (table().seat_players[1].get() == third) ++in_slot1;
    if (table().seat_players[3].get() == third) ++in_slot3;
    ASSERT_EQ(u32(kGirlSeat + 4 * characters[third]),
              table().seat_players[1].get() == third ? 1u : 3u);
  }
  EXPECT_EQ(in_slot1 + in_slot3, 200);
  EXPECT_GT(in_slot1, 70);
  EXPECT_GT(in_slot3, 70);

  // Four seats: every seat once; a seat without a character (9) writes no
  // block word (the word after the nine is the block's last game).
  table().player_count = 4;
  seat(3).girl_code = 9;
  put_u32(0x82E22540 + 116, 0x77);
  for (int k = 0; k < 20; ++k) {
    seat_at_random();
    std::set<uint32_t> seats;
    for (uint32_t slot = 0; slot < 4; ++slot) seats.insert(table().seat_players[slot].get());
    EXPECT_EQ(seats, (std::set<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(table().seat_players[2].get(), 0u);
  }
  EXPECT_EQ(u32(0x82E22540 + 116), 0x77u);
}

// The yes/no roll: r >= 100 - no-percentage says no at once; mode 2 says yes
// without a second draw; a peek roll below the peek percentage answers
// whether the seat's hand beats seat 0's.
TEST_F(PokerSeatingTest, YesNoRollMayPeekAtTheHumansHand) {
  struct Case {
    uint32_t no_percent, peek, mode;
    uint32_t my_value, human_value;
    uint32_t answer, draws;
  };
  const Case cases[] = {
      {100, 100, 1, 9, 1, 0, 1},                           // every roll says no
      {0, 0, 1, 9, 1, 1, 2},                               // never no, never peeks
      {0, 0, 2, 1, 9, 1, 1},                               // mode 2 never peeks
      {0, 100, 2, 1, 9, 1, 1},   {0, 100, 1, 9, 1, 1, 2},  // peeks: her hand is better
      {0, 100, 1, 1, 9, 0, 2},                             // peeks: the human's is better
  };
  table().player_count = 2;
  seat(1).girl_code = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.no_percent << " " << c.peek << " " << c.mode);
    params(4, 4, c.no_percent);
    params(4, 8, c.peek);
    table().style = c.mode;
    seat(1).category = c.my_value;
    seat(0).category = c.human_value;
    EXPECT_EQ(call_yes_no(1), c.answer);
    for (uint32_t d = 0; d < c.draws; ++d) reference();
    EXPECT_EQ(next_raw(), reference());
  }
}

// Only seat 0 outside free play can be refused: when the girl's money is
// below stake unit x units.
TEST_F(PokerSeatingTest, OnlyTheHumanSeatCanFailToPay) {
  struct Case {
    uint32_t free_play, seat, money, units, answer;
  };
  const Case cases[] = {
      {0, 0, 21, 3, 1}, {0, 0, 20, 3, 0}, {0, 1, 0, 3, 1}, {1, 0, 0, 3, 1}, {0, 0, 0, 0, 1},
  };
  table().bet_unit = 7;
  for (const Case& c : cases) {
    put_u32(kOverride, c.free_play);
    put_u32(kMoneyWord, c.money);
    ctx.r3 = kTable;
    ctx.r4 = c.seat;
    ctx.r5 = c.units;
    sub_8245F1A0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.answer) << c.free_play << " " << c.seat << " " << c.money;
  }
}

}  // namespace
}  // namespace velra::test
