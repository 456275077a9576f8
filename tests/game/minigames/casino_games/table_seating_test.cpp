// Seating characters at the blackjack table: the next free seat, the random
// positions of a new seating with the draws they take, and the positions
// rebuilt from the casino block's records.
#include <array>

#include "table_seats_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPositions = 0x82E22590;  // casino block: position per character

class TableSeatingTest : public TableSeatsTest {
 protected:
  uint32_t seat_character(int32_t character) {
    ctx.r3 = kTable;
    ctx.r4 = static_cast<uint32_t>(character);
    sub_82436598(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::array<int32_t, 5> positions() {
    std::array<int32_t, 5> out{};
    for (uint32_t p = 0; p < 5; ++p) out[p] = table().positions[p];
    return out;
  }
  void recorded(uint32_t character, uint32_t p) { put_u32(kPositions + 4 * character, p); }
  uint32_t recorded(uint32_t character) const { return u32(kPositions + 4 * character); }
};

TEST_F(TableSeatingTest, FourCharactersTakeTheSeatsInTurnAndAFifthGetsNone) {
  for (uint32_t k = 0; k < 4; ++k) {
    seat(k).is_player = 1;
    seat(k).chips = 500;
    seat(k).seated_word = 7;
    seat(k).mood = -8;
    // Words of an earlier deal, which the seat reset clears.
    seat(k).talk_delay = 33;
    seat(k).hands_in_play = 2;
    seat(k).decision = 3;
    seat(k).hands[2].card_count = 4;
  }
  const int32_t characters[4] = {6, 2, 8, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(seat_character(characters[k]), 1u) << k;
    if (k < 3) {  // the next seat is not touched yet
      EXPECT_EQ(seat(k + 1).character, cg::kNoCharacter) << k;
      EXPECT_EQ(seat(k + 1).talk_delay, 33) << k;
    }
  }
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(seat(k).character, characters[k]) << k;
    EXPECT_EQ(seat(k).is_player, 0) << k;
    EXPECT_EQ(seat(k).chips, 0) << k;
    EXPECT_EQ(seat(k).seated_word, 0) << k;
    EXPECT_EQ(seat(k).mood, 0) << k;
    EXPECT_EQ(seat(k).talk_delay, 0) << k;
    EXPECT_EQ(seat(k).hands_in_play, 0) << k;
    EXPECT_EQ(seat(k).decision, 0) << k;
    EXPECT_EQ(seat(k).hands[2].card_count, 0) << k;
  }
  EXPECT_EQ(table().seats_in_use, 4u);

  const auto before = bytes(kTable, sizeof(cg::CasinoTableState));
  EXPECT_EQ(seat_character(5), 0u);
  EXPECT_EQ(bytes(kTable, sizeof(cg::CasinoTableState)), before);
}

TEST_F(TableSeatingTest, RandomPositionsDrawForPositions0And4ThenThreeOrOne) {
  const struct {
    uint32_t n;
    std::vector<double> draws;
    std::array<int32_t, 5> positions;
    uint32_t taken;
  } cases[] = {
      {1, {0.99}, {4, 4, 0, 4, 4}, 0},
      {2, {0.99}, {1, 4, 0, 4, 4}, 1},
      {3, {0.99, 0.99}, {2, 4, 0, 4, 1}, 2},
      // Bounds 3, 2, 1 and 2: each top draw gives the bound less one.
      {4, {0.99, 0.99, 0.99, 0.99}, {3, 1, 0, 4, 2}, 4},
      {4, {0.4, 0.4, 0.4, 0.4}, {2, 4, 0, 3, 1}, 4},
      // Seat 1 is drawn first; seat 3 moves into its place in the list.
      {4, {0.1, 0.1, 0.1, 0.9}, {1, 2, 0, 4, 3}, 4},
  };
  for (const auto& c : cases) {
    table().seats_in_use = c.n;
    for (uint32_t k = 0; k < 4; ++k) seat(k).character = static_cast<int32_t>(4 + k);
    for (uint32_t ch = 0; ch < 9; ++ch) recorded(ch, 77);
    script_draws(c.draws);
    ctx.r3 = kTable;
    sub_82436630(ctx, base);
    EXPECT_EQ(positions(), c.positions) << c.n << " " << c.draws[0];
    EXPECT_EQ(draws_taken(), c.taken) << c.n;
    for (uint32_t p = 0; p < 5; ++p) {
      if (c.positions[p] != 4) {
        EXPECT_EQ(recorded(4 + c.positions[p]), p) << c.n << " " << p;
      }
    }
    for (uint32_t k = c.n; k < 4; ++k) EXPECT_EQ(recorded(4 + k), 77u) << c.n << " " << k;
    EXPECT_EQ(recorded(0), 77u);
  }
}

TEST_F(TableSeatingTest, ASeatWithoutACharacterRecordsNoPosition) {
  table().seats_in_use = 2;
  seat(0).character = 3;
  seat(1).character = cg::kNoCharacter;
  put_u32(0x82E225B4, 1);  // the word after the nine positions: the table's kind
  script_draws({0.0});
  ctx.r3 = kTable;
  sub_82436630(ctx, base);
  EXPECT_EQ(positions(), (std::array<int32_t, 5>{1, 4, 0, 4, 4}));
  EXPECT_EQ(recorded(3), 2u);
  EXPECT_EQ(u32(0x82E225B4), 1u);
}

TEST_F(TableSeatingTest, RestoredPositionsFollowTheRecordsInSeatOrder) {
  seat(0).character = 4;
  seat(1).character = cg::kNoCharacter;
  seat(2).character = 6;
  seat(3).character = 7;
  recorded(4, 2);
  recorded(6, 0);
  recorded(7, 0);  // collides with seat 2: seat 3 comes later and stays
  recorded(8, 3);  // not at this table
  for (uint32_t p = 0; p < 5; ++p) table().positions[p] = 1;
  ctx.r3 = kTable;
  sub_824368A0(ctx, base);
  EXPECT_EQ(positions(), (std::array<int32_t, 5>{3, 4, 0, 4, 4}));
  EXPECT_EQ(recorded(6), 0u);

  recorded(6, 5);  // past the five positions: left out
  const uint32_t after = kTable + offsetof(cg::CasinoTableState, positions) + 20;
  put_u32(after, 0x12345678);
  ctx.r3 = kTable;
  sub_824368A0(ctx, base);
  EXPECT_EQ(positions(), (std::array<int32_t, 5>{3, 4, 0, 4, 4}));
  EXPECT_EQ(u32(after), 0x12345678u);
}

}  // namespace
}  // namespace velra::test
