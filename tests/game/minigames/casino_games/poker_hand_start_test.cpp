// The start of a poker hand against the rules: the table's initialisation,
// the dealer moving round, the opponent mode roll, the antes taken from the
// girl's money only, the shuffle as a draw without replacement over the
// seeded generator, the turn order, and the deal of one card every three
// frames up to the first betting round.
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kGirlCodeByte = 0x83989EA9;
constexpr uint32_t kMoneyWords = 0x83986D9C;

// The presentation records the table's start writes, per table slot.
constexpr uint32_t kAnteRecords[] = {0x83A92350, 0x83A92560, 0x83A92770, 0x83A92980};  // 528 bytes
constexpr uint32_t kCardRecords[] = {0x83A95D80, 0x83A95DBC, 0x83A95DF8, 0x83A95E34};  // 5 x 12
constexpr uint32_t kHandRecords[] = {0x83A93F90, 0x83A9402C, 0x83A940C8, 0x83A94164};  // 156

class PokerHandStartTest : public PokerRoundTest {
 protected:
  void SetUp() override {
    PokerRoundTest::SetUp();
    put_u8(0x82BE4B58 + 5, 2);  // code 5 is girl 2, whose word the fixture answers
    put_u8(kGirlCodeByte, 5);
    for (uint32_t g = 0; g < 9; ++g) put_u32(kMoneyWords + 4 * g, 1000000 + g);
    table().bet_unit = 10;
    table().bet_cap = 100;
  }
  void run(PPCFunc* routine) {
    ctx.r3 = kTable;
    routine(ctx, base);
  }
  std::array<uint32_t, 9> money_words() {
    std::array<uint32_t, 9> out;
    for (uint32_t g = 0; g < 9; ++g) out[g] = u32(kMoneyWords + 4 * g);
    return out;
  }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  void fill(uint32_t address, uint8_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) put_u8(address + i, value);
  }
};

// The deck order is the host's draw without replacement over the same
// draws (the drawn card's place taken by the last card left); each card
// comes once and exactly 52 draws are taken.
TEST_F(PokerHandStartTest, TheShuffleDrawsEachCardOnceFromTheSeededGenerator) {
  seat_players({0, 1, 4, 2});
  table().seat_of_interest = 0;  // the human seat says no line: no draw
  // The words just past the shuffle's 52-card list (the caller's frame) and
  // past the deal order stay.
  put_u32(ctx.r1 + 0x10, 0x5A5A5A5A);
  put_u32(kTable + 17508, 0x6B6B6B6B);
  run(sub_82459010);
  EXPECT_EQ(u32(ctx.r1 + 0x10), 0x5A5A5A5Au);
  EXPECT_EQ(u32(kTable + 17508), 0x6B6B6B6Bu);
  std::vector<uint32_t> left(52);
  for (uint32_t c = 0; c < 52; ++c) left[c] = c;
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < 52; ++i) {
    const uint32_t r = expected_below(52 - i);
    EXPECT_EQ(table().deal_order[i].get(), left[r]) << i;
    left[r] = left[51 - i];
    seen.insert(table().deal_order[i]);
  }
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_EQ(*seen.rbegin(), 51u);
  EXPECT_EQ(table().next_card.get(), 0u);
  EXPECT_EQ(next_raw(), reference()) << "no further draw";
}

// Every seated slot pays ten units into the pot and its seat's results;
// only seat 0's girl loses money, inside the call: stake 10 takes 100 and
// rolls the panel in three steps, stake 7 takes 70 in five; the money word
// stays at 0 or more; free play moves no money word but still rolls the
// panel.
TEST_F(PokerHandStartTest, TheAntesTakeTenStakeUnitsFromTheGirlOnly) {
  struct Case {
    uint32_t stake, money, free_play;
    uint32_t after;
    int32_t step;
  } cases[] = {
      {10, 5000, 0, 4900, -33},
      {7, 5000, 0, 4930, -14},
      {10, 60, 0, 0, -33},
      {10, 5000, 1, 5000, -33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stake * 10 + c.free_play);
    seat_players({0, 1, 4, 2});
    table().bet_unit = c.stake;
    table().pot = 0;
    table().hand_counter = 6;
    table().current_bet = 55;
    table().fold_count = 2;
    table().raise_count = 3;
    for (uint32_t s = 0; s < 4; ++s) {
      seat(s).money = 1000;
      seat(s).chips = 50;
    }
    put_u32(kOverride, c.free_play);
    put_u32(kMoneyWord, c.money);
    panel().second.target = 5000;
    panel().second.current = 5000;
    auto before = money_words();
    for (uint32_t r : kAnteRecords) fill(r, 0xAA, 528);
    run(sub_82459010);
    before[2] = c.after;
    EXPECT_EQ(money_words(), before);
    EXPECT_EQ(panel().second.target, 5000 - int32_t(10 * c.stake));
    EXPECT_EQ(panel().second.step, c.step);
    EXPECT_EQ(table().pot.get(), 30u);
    EXPECT_EQ(table().current_bet.get(), 10u);
    EXPECT_EQ(table().hand_counter.get(), 7u);
    EXPECT_EQ(table().fold_count.get(), 0u);
    EXPECT_EQ(table().raise_count.get(), 0u);
    for (uint32_t s : {0u, 1u, 2u}) {
      EXPECT_EQ(seat(s).money.get(), 1000 - int32_t(10 * c.stake)) << s;
      EXPECT_EQ(seat(s).chips.get(), 40) << s;
      EXPECT_EQ(seat(s).moved_chips.get(), 10u) << s;
      EXPECT_EQ(seat(s).round_bet.get(), 10) << s;
    }
    EXPECT_EQ(seat(3).money.get(), 1000) << "nobody sits in seat 3";
    // The ante chips of slot k belong to the seat placed there: the seated
    // slots' chip records start over, the empty slot 2's is left alone.
    EXPECT_EQ(seat(0).amount_handle.get(), 0x20000000u);
    EXPECT_EQ(seat(1).amount_handle.get(), 0x21000000u);
    EXPECT_EQ(seat(2).amount_handle.get(), 0x23000000u);
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t r = kAnteRecords[k];
      const bool seated = k != 2;
      EXPECT_EQ(u32(r), seated ? 0u : 0xAAAAAAAAu) << k;
      EXPECT_EQ(u32(r + 496), seated ? r + 16 : 0xAAAAAAAAu) << k;
      EXPECT_EQ(u32(r + 504), seated ? 0u : 0xAAAAAAAAu) << k;
      EXPECT_EQ(u32(r + 16), 0xAAAAAAAAu) << k << ": the chip data is not cleared";
    }
    EXPECT_EQ(seat(0).user_flag.get(), 1u);
  }
}

// The dealer runs 0-1-2-3-0 hand by hand; the first slot to act and the
// first number of the turn order are the slot after the dealer, the walk
// skipping empty slots; a table with nobody seated ends the walk.
TEST_F(PokerHandStartTest, TheDealerMovesOnAndTheTurnOrderStartsAfterHim) {
  seat_players({0, 1, 4, 2});
  table().table_mode = 0;
  table().dealer_seat = 3;
  const uint32_t dealers[] = {0, 1, 2, 3, 0};
  // Turn numbers of seats 0, 1, 2 (slots 0, 1, 3) for each dealer.
  const std::array<int32_t, 3> orders[] = {{2, 0, 1}, {1, 2, 0}, {1, 2, 0}, {0, 1, 2}, {2, 0, 1}};
  for (int hand = 0; hand < 5; ++hand) {
    SCOPED_TRACE(hand);
    run(sub_82458CE8);
    EXPECT_EQ(table().dealer_seat.get(), dealers[hand]);
    run(sub_82459010);
    EXPECT_EQ(table().current_seat.get(), (dealers[hand] + 1) & 3);
    EXPECT_EQ((std::array<int32_t, 3>{seat(0).turn_order, seat(1).turn_order, seat(2).turn_order}),
              orders[hand]);
    reference.discard(52);
  }
  seat_players({4, 4, 4, 4});
  run(sub_82459010);  // returns
  EXPECT_EQ(table().hand_counter.get(), 6u);
}

// The opponent mode: q = balance / stake unit, unsigned, picks the first row
// whose bound is above it (signed); a 0 percent or no row takes the last
// row's; the safe mode 1 when the percent is above a draw in [0, 99]. Four
// seats read the first table, fewer the second.
TEST_F(PokerHandStartTest, TheOpponentModeRollsFromTheBalanceRow) {
  constexpr uint32_t kFull = 0x82D66928, kSmall = 0x82D66978;
  const std::pair<int32_t, uint32_t> rows[10] = {{0, 100}, {20, 0}, {50, 100}, {60, 0},  {70, 0},
                                                 {80, 0},  {90, 0}, {100, 0},  {110, 0}, {1000, 0}};
  for (uint32_t r = 0; r < 10; ++r) {
    put_u32(kFull + 8 * r, static_cast<uint32_t>(rows[r].first));
    put_u32(kFull + 8 * r + 4, rows[r].second);
    put_u32(kSmall + 8 * r, 1000);
    put_u32(kSmall + 8 * r + 4, 0);  // never the safe mode
  }
  struct Case {
    int32_t balance;
    uint32_t unit;
    bool four;
    uint32_t style;
  } cases[] = {
      {-50, 10, true, 2},   // unsigned q is past every bound (signed, -5 would take row 0)
      {-5, 0, true, 2},     // stake 0: q = 0, row 1, whose 0 percent gives the last row's
      {50, 10, true, 2},    // q = 5: row 1 again, not row 2 after it
      {300, 10, true, 1},   // q = 30: row 2
      {300, 10, false, 2},  // three seats: the second table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    seat_players(c.four ? std::initializer_list<uint32_t>{0, 1, 2, 3}
                        : std::initializer_list<uint32_t>{0, 1, 2, 4});
    table().balance = c.balance;
    table().bet_unit = c.unit;
    table().table_mode = 1;
    table().style = 0;
    run(sub_82458CE8);
    expected_below(100);
    EXPECT_EQ(table().style.get(), c.style);
  }
  table().table_mode = 0;
  table().style = 7;
  run(sub_82458CE8);
  EXPECT_EQ(table().style.get(), 7u) << "no roll without the advanced opponents";
  EXPECT_EQ(next_raw(), reference());
}

// The deal: one card every 3 frames to the slot whose turn it is, empty
// slots passed over without a pause, each card's presentation handle in its
// entry; after the last card and its pause the hands are presented, state
// 4 begins with the bet level one higher and the hands valued.
TEST_F(PokerHandStartTest, OneCardEveryThreeFramesUntilTheBettingOpens) {
  seat_players({0, 1, 4, 2});
  table().dealer_seat = 3;
  table().table_mode = 0;
  run(sub_82459010);
  reference.discard(52);
  for (uint32_t c = 0; c < 52; ++c) {
    table().deck[c].rank = static_cast<int32_t>(c % 13 + 1);
    table().deck[c].suit = static_cast<int32_t>(c / 13);
  }
  fill(kCardRecords[0], 0xCC, 4 * 60);
  fill(kHandRecords[0], 0xCC, 4 * 156);
  const uint32_t slot_of_seat[] = {0, 1, 3};
  std::vector<std::pair<int, uint32_t>> deals;  // frame, slot
  int frame = 0;
  for (; frame < 200 && table().state.get() != 4; ++frame) {
    if (table().wait.get() > 0) table().wait = table().wait.get() - 1;  // the frame's count-down
    uint32_t counts[3];
    for (uint32_t s = 0; s < 3; ++s) counts[s] = seat(s).card_count;
    run(sub_824593E0);
    for (uint32_t s = 0; s < 3; ++s)
      if (seat(s).card_count.get() != counts[s]) deals.push_back({frame, slot_of_seat[s]});
  }
  ASSERT_EQ(deals.size(), 15u);
  // Slots 0, 1, 3 round the table, slot 2 passed in the frame after slot 1.
  const uint32_t order[] = {0, 1, 3};
  int expected_frame = 0;
  for (size_t i = 0; i < deals.size(); ++i) {
    EXPECT_EQ(deals[i].second, order[i % 3]) << i;
    EXPECT_EQ(deals[i].first, expected_frame) << i;
    expected_frame += order[i % 3] == 1 ? 4 : 3;
  }
  EXPECT_EQ(frame - 1, deals.back().first + 3) << "state 4 after the last card's pause";
  for (uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(seat(s).card_count.get(), 5u);
  }
  // Card k of slot j: handle (4 | j) << 24 | k << 21 (the valued hand holds
  // them in its sorted order), its record reset and hidden; the empty slot
  // 2's records are not touched.
  const uint32_t card_handles[] = {0x04000000, 0x05000000, 0, 0x07000000};
  for (uint32_t j : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "slot " << j);
    std::multiset<uint32_t> held, expected;
    for (uint32_t k = 0; k < 5; ++k) {
      const uint32_t r = kCardRecords[j] + 12 * k;
      if (j == 2) {
        EXPECT_EQ(u32(r), 0xCCCCCCCCu) << k;
        EXPECT_EQ(u8(r + 8), 0xCC) << k;
        continue;
      }
      held.insert(seat(j == 3 ? 2 : j).hand[k].handle.get());
      expected.insert(card_handles[j] | k << 21);
      EXPECT_EQ(u32(r), 0u) << k;
      EXPECT_EQ(u8(r + 4), 0) << k;
      EXPECT_EQ(u8(r + 5), 0xCC) << k;
      EXPECT_EQ(u8(r + 8), 1) << k;
    }
    EXPECT_EQ(held, expected);
  }
  EXPECT_EQ(table().next_card.get(), 15u);
  // The hand presentations (the slot's record a copy of the seat's dealt
  // cards), then the first betting round.
  EXPECT_EQ(seat(0).fold_marker.get(), 0x14000000u);
  EXPECT_EQ(seat(1).fold_marker.get(), 0x15000000u);
  EXPECT_EQ(seat(2).fold_marker.get(), 0x17000000u);
  for (uint32_t j : {0u, 1u, 3u}) {
    const uint32_t r = kHandRecords[j];
    const uint32_t s = j == 3 ? 2 : j;
    EXPECT_EQ(u32(r), 0u) << j;
    EXPECT_EQ(u32(r + 8), 0u) << j;
    // The five dealt cards in deal order (the seat's are sorted after) and
    // their count.
    std::multiset<std::vector<uint8_t>> copied, dealt;
    for (uint32_t k = 0; k < 5; ++k) {
      std::vector<uint8_t> a(24), b(24);
      for (uint32_t i = 0; i < 24; ++i) {
        a[i] = u8(r + 12 + 24 * k + i);
        b[i] = u8(hand_address(s) + 24 * k + i);
      }
      copied.insert(a);
      dealt.insert(b);
    }
    EXPECT_EQ(copied, dealt) << j;
    EXPECT_EQ(u32(r + 12 + 120), 5u) << j;
  }
  EXPECT_EQ(u32(kHandRecords[2]), 0xCCCCCCCCu);
  EXPECT_EQ(table().current_bet.get(), 11u);
  EXPECT_EQ(table().round_start_bet.get(), 11u);
  EXPECT_EQ(table().phase.get(), 2u);
  EXPECT_EQ(table().opener.get(), 4u);
  EXPECT_EQ(table().current_seat.get(), 0u);
  for (uint32_t s = 0; s < 3; ++s) EXPECT_NE(seat(s).category.get(), 0u) << s;
}

// The 53rd deal answers -1: a card request past the deck stores no handle,
// and the pause still runs.
TEST_F(PokerHandStartTest, ADealPastTheDeckStoresNoHandle) {
  seat_players({0, 4, 4, 4});
  table().current_seat = 0;
  table().next_card = 52;
  seat(0).card_count = 2;
  seat(0).hand[2].handle = 0x1234;
  fill(kCardRecords[0], 0xCC, 60);
  run(sub_824593E0);
  for (uint32_t b = 0; b < 60; ++b) EXPECT_EQ(u8(kCardRecords[0] + b), 0xCC) << "no card shown";
  EXPECT_EQ(seat(0).hand[2].handle.get(), 0x1234u);
  EXPECT_EQ(table().wait.get(), 3u);
}

// Opening the table: seat 0's balance clamped to +-5,000,000 (0 in free
// play), the advanced opponents on, the dialogue window placed (unless a
// dialogue runs) and the panel counting ten units of the chosen stake over
// the girl's money.
TEST_F(PokerHandStartTest, TheTableOpensWithItsBalanceClampedAndTheStakeShown) {
  struct Case {
    int32_t balance;
    uint32_t free_play;
    int32_t after;
  } cases[] = {
      {6000000, 0, 5000000}, {5000000, 0, 5000000},   {-5000001, 0, -5000000},
      {-123, 0, -123},       {-5000000, 0, -5000000}, {777, 1, 0},
  };
  put_u32(0x82E2254C, 2);               // the game
  put_u32(0x82E22558 + 8, 1);           // its stake option
  put_u32(0x82D711F0 + 8, 0x83E00000);  // its list of stake ids
  put_u32(0x83E00004, 5);               // option 1 is stake id 5
  put_u32(0x82D711A0 + 20, 70);         // stake id 5: 70 a unit
  put_u32(kMoneyWord, 4321);
  put_u32(0x833BE2D8, 7);
  put_f32(0x82BF6D94, 2.5f);
  constexpr uint32_t kDialogue = 0x833BBB78;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    table().balance = c.balance;
    table().state = 9;
    table().seat_of_interest = 3;
    table().style = 2;
    table().table_mode = 0;
    put_u32(kOverride, c.free_play);
    run(sub_82458410);
    EXPECT_EQ(table().balance.get(), c.after);
    EXPECT_EQ(table().state.get(), 0);
    EXPECT_EQ(table().seat_of_interest.get(), 0u);
    EXPECT_EQ(table().table_mode.get(), 1u);
    EXPECT_EQ(table().style.get(), 0u);
  }
  EXPECT_EQ(panel().first.target, 700);
  EXPECT_EQ(panel().first.current, 700);
  EXPECT_EQ(panel().second.target, 4321);
  EXPECT_EQ(panel().second.current, 4321);
  EXPECT_EQ(panel().second.step, 0);
  EXPECT_EQ(panel().label, 2);
  EXPECT_EQ(panel().visible, 1);

  put_u16(kDialogue + 2068, 480);
  put_u32(0x833BC450, 0);
  run(sub_82458410);
  EXPECT_EQ(u8(kDialogue + 2053), 1);
  EXPECT_EQ(u16(kDialogue + 2064), 99);
  EXPECT_EQ(u16(kDialogue + 2066), 640);
  EXPECT_EQ(u16(kDialogue + 2084), 480);
  EXPECT_EQ(u16(kDialogue + 2078), 579);
  EXPECT_EQ(u16(kDialogue + 2082), 640);
  EXPECT_EQ(u16(kDialogue + 2072), 3 + 17) << "7 x 2.5 truncated";
  for (uint32_t mode : {1u, 2u}) {
    put_u16(kDialogue + 2064, 5);
    put_u32(0x833BC450, mode);
    run(sub_82458410);
    EXPECT_EQ(u16(kDialogue + 2064), 5) << "a running dialogue keeps its window";
  }
}

// The betting opens one level higher, never past the cap; with the advanced
// opponents each opponent's hand is compared with seat 0's and seat 0 is
// best only while no comparison is above 0.
TEST_F(PokerHandStartTest, TheFirstRoundComparesTheOpponentsWithSeatZero) {
  seat_players({0, 1, 2, 4});
  auto hold = [&](uint32_t s, std::array<int32_t, 5> ranks) {
    for (uint32_t k = 0; k < 5; ++k) {
      seat(s).hand[k].rank = ranks[k];
      seat(s).hand[k].suit = static_cast<int32_t>(k % 4);
    }
    seat(s).card_count = 5;
  };
  struct Case {
    std::array<int32_t, 5> opponent;
    uint32_t user_best;
  } cases[] = {{{2, 4, 6, 8, 10}, 1}, {{9, 9, 9, 3, 2}, 0}};
  for (const Case& c : cases) {
    hold(0, {5, 5, 13, 12, 11});  // a pair of fives
    hold(1, {3, 7, 8, 11, 13});   // king high
    hold(2, c.opponent);
    table().table_mode = 1;
    table().current_bet = 10;
    table().user_best = 7;
    run(sub_82459568);
    EXPECT_EQ(table().current_bet.get(), 11u);
    EXPECT_EQ(seat(1).comparison.get(), 1 - 2 - 1);
    EXPECT_EQ(seat(2).comparison.get() > 0, c.user_best == 0);
    EXPECT_EQ(table().user_best.get(), c.user_best);
  }
  table().current_bet = 100;
  run(sub_82459568);
  EXPECT_EQ(table().current_bet.get(), 100u) << "the cap holds";
}

// The generator's top word scales to the bound itself: the first shuffle
// draw then names place 52 of 52, and the last card left stands in for it
// rather than a word past the cards.
TEST_F(PokerHandStartTest, AShuffleDrawAtTheTopStaysInsideTheDeck) {
  // The state word whose tempered output is 0xFFFFFFFF, next in line.
  auto untemper = [](uint32_t y) {
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
    return x;
  };
  put_u32(kEngine + 2500, 100);
  put_u32(kEngine + 2496, kEngine + 40);
  put_u32(kEngine + 40, untemper(0xFFFFFFFFu));
  seat_players({0, 4, 4, 4});
  run(sub_82459010);
  EXPECT_EQ(table().deal_order[0].get(), 51u);
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < 52; ++i) seen.insert(table().deal_order[i]);
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_EQ(*seen.rbegin(), 51u);
}

}  // namespace
}  // namespace velra::test
