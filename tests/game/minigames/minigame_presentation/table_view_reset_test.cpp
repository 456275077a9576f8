// The card table view's reset when a card game begins and the seat markers'
// set-up for a new deal.
#include "game_test.h"

namespace velra::test {
namespace {

// Checks two routines that prepare the card table: sub_82461528 resets the view, and sub_824613D0
// sets up the four seat markers from the seat words and player records. Both work on fixed guest
// addresses, so the tests first store values that differ from most of the expected results and
// then look for what was replaced and what was kept. The two treat the markers' byte at +60 in
// opposite ways: the reset sets it to 1, the set-up to 0.
constexpr uint32_t kView = 0x83A920E0;
constexpr uint32_t kMarkers = kView + 15200;
constexpr uint32_t kCounters = 0x83358514;
constexpr uint32_t kRequests = 0x83983FB0;
constexpr uint32_t kFrontSeat = 0x83358544;
constexpr uint32_t kModelSet = 0x82C3D774;
constexpr uint32_t kState = 0x83A8DAD8;
constexpr uint32_t kSeats = kState + 12;
constexpr uint32_t kPlayers = kState + 32;

uint32_t marker(uint32_t seat) { return kMarkers + 80 * seat; }

using TableViewResetTest = GameTest;

TEST_F(TableViewResetTest, ResetClearsTheSeatsAndKeepsTheRequestIndices) {
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(0x83354C90 + 4816 * i, 0x11);
    put_u32(kView + 4416 + 416 * i, 9);
    put_u8(kView + 4416 + 416 * i + 4, 1);
    put_u8(0x83358510 + i, 1);
    put_u8(marker(i) + 60, 0);
    // Three words for each of four seats take 48 bytes and end exactly at kFrontSeat, so a loop
    // running one seat too far would write over that word.
    for (uint32_t w = 0; w < 3; ++w) put_u32(kCounters + 12 * i + 4 * w, 40 + w);
  }
  put_u8(kView + 8, 1);
  put_u32(kView + 4, 7);
  put_u32(kFrontSeat, 2);
  put_u32(0x82D6319C, 4);
  for (uint32_t k = 0; k < 14; ++k) {
    put_u32(kRequests + 8 * k, 3);
    put_u32(kRequests + 8 * k + 4, 9);
  }
  ctx.r3 = kView;
  sub_82461528(ctx, base);

  EXPECT_EQ(u32(0x8335395C), 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(0x83354C90 + 4816 * i), 0u);
    EXPECT_EQ(u32(kView + 4416 + 416 * i), 0u);
    EXPECT_EQ(u8(kView + 4416 + 416 * i + 4), 0u);
    EXPECT_EQ(u8(0x83358510 + i), 0u);
    EXPECT_EQ(u8(marker(i) + 60), 1u) << "every marker visible";
    for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(u32(kCounters + 12 * i + 4 * w), 0u);
    // Four records of 1680 bytes from +8480 end at +15200, where the markers begin.
    EXPECT_EQ(u32(kView + 8480 + 1680 * i + 1648), 254u) << "the chip drop was reset";
  }
  EXPECT_EQ(u8(kView + 8), 0u);
  EXPECT_EQ(u32(kView + 4), 0u);
  EXPECT_EQ(u32(kFrontSeat), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82D6319C), 1u);
  // Each request is a pair of words: the first is cleared, the second must survive the reset.
  for (uint32_t k = 0; k < 14; ++k) {
    EXPECT_EQ(u32(kRequests + 8 * k), 0u) << k;
    EXPECT_EQ(u32(kRequests + 8 * k + 4), 9u) << k;
  }
}

class TableSeatSetUpTest : public GameTest {
 protected:
  void set_up(uint32_t choice) {
    ctx.r3 = 0;
    ctx.r4 = kPlayers;
    ctx.r5 = kSeats;
    ctx.r6 = choice;
    sub_824613D0(ctx, base);
  }
};

TEST_F(TableSeatSetUpTest, SeatedPlayersGetTheirCharacterAndScreenPoint) {
  put_f32(0x823E9434, 0.125f);
  put_f32(0x82063DE0, 1.0f);
  put_u32(0x834A3250, 3);  // layout bit set: the second table
  for (uint32_t s = 0; s < 4; ++s) {
    put_f32(0x82289530 + 16 * s, 100.0f + s);
    // A decoy in the other layout's table: reading the wrong table would give -1 as the point.
    put_f32(0x82289570 + 16 * s, -1.0f);
    put_f32(marker(s) + 16, 7.0f);  // the old point
    put_u8(marker(s) + 60, 1);
    put_u32(marker(s) + 56, 30);
    put_u32(marker(s) + 44, 0x5A5A5A5A);  // the word after the three values
  }
  // A seat word is a player number, and 4 or more means an empty seat. Seat 0 names player 2,
  // whose word at +168 holds 6; seat 2 names player 0, who holds 3. Seats 1 and 3 get 254 and keep
  // their old point of 7.
  const uint32_t seats[4] = {2, 4, 0, 5};  // seat 3's word names no player
  for (uint32_t s = 0; s < 4; ++s) put_u32(kSeats + 4 * s, seats[s]);
  put_u32(kPlayers + 3992 * 2 + 168, 6);
  put_u32(kPlayers + 168, 3);
  set_up(9);

  EXPECT_EQ(u8(0x83DC89C0), 1u);
  const uint32_t ids[4] = {6, 254, 3, 254};
  const float points[4] = {100.0f, 7.0f, 102.0f, 7.0f};
  for (uint32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(u32(marker(s)), ids[s]);
    EXPECT_EQ(f32(marker(s) + 16), points[s]);
    for (uint32_t v = 0; v < 3; ++v) EXPECT_EQ(f32(marker(s) + 32 + 4 * v), 0.125f);
    EXPECT_EQ(u32(marker(s) + 44), 0x5A5A5A5Au);
    EXPECT_EQ(f32(marker(s) + 52), 1.0f);
    EXPECT_EQ(u32(marker(s) + 56), 0u);
    EXPECT_EQ(u8(marker(s) + 60), 0u) << "hidden until shown";
    EXPECT_EQ(u32(marker(s) + 64), 4u);
  }
  EXPECT_EQ(u32(kFrontSeat), 0xFFFFFFFFu);
}

TEST_F(TableSeatSetUpTest, ModelSetByChoice) {
  const uint32_t choices[] = {0, 1, 2, 3, 4, 0xFFFFFFFF};
  const uint32_t sets[] = {1, 0, 1, 0, 7, 7};
  for (uint32_t i = 0; i < 6; ++i) {
    for (uint32_t s = 0; s < 4; ++s) put_u32(kSeats + 4 * s, 4);
    // Stored anew for each choice, since 7 is neither possible result: choices 0 and 2 select set
    // 1, choices 1 and 3 select set 0, and other values must leave the word alone.
    put_u32(kModelSet, 7);
    set_up(choices[i]);
    EXPECT_EQ(u32(kModelSet), sets[i]) << choices[i];
  }
}

}  // namespace
}  // namespace velra::test
