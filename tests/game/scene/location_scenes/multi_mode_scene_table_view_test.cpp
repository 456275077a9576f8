// The table view's track slot 3 (set-up, selector changes, negative tracks)
// and its sprite record.
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Checks how the table view picks a track for slot 3 of the player's slot array and how its sprite
// is placed. A selector indexes a track table, the track indexes a curve table, and the result
// lands in the slot, the view track word, the rectangle and a counter. Set-up does this
// unconditionally, while the update acts only when the selected track differs from the view track
// word.
constexpr uint32_t kTableViewSlots = 0x83E30000;
constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kViewTrack = 0x82B7CC08;
constexpr uint32_t kCounter = 0x839857F8;

// Fixture with eight slots of 4144 bytes. Slot fields start as 0x11 so that an untouched field can
// be told from a cleared one.
class TableViewTrackTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    calls.clear();
    put_u32(kPlayer + 928, kTableViewSlots);
    for (uint32_t s = 0; s < 8; ++s)
      for (const uint32_t f : {3536u, 3540u, 3544u, 3548u, 3552u, 3596u, 3660u, 3700u})
        put_u32(slot(s) + f, 0x11);
    for (uint32_t s = 0; s < 8; ++s) put_u32(slot(s) + 3620, 0);
    // The current slot index starts at -1, meaning none.
    put_u32(kPlayer + 968, 0xFFFFFFFFu);
    put_f32(0x823E9434, 0.0f);
    put_u32(0x82E2254C, 2);
    put_u32(0x821DEEDC + 8, 6);  // selector 2 names track 6
    // Entry 6 of the curve table, at 4 x 6 = 24 bytes.
    put_u32(0x82E15A30 + 24, 0xC0DE);
    for (uint32_t w = 0; w < 8; ++w) put_f32(0x821E01C0 + 4 * w, 100.0f + w);
    put_f32(0x834BE2B0, -1.0f);
    put_u32(kCounter, 9);
    // Plays the slot restart: it turns the slot's address back into an index for the log and marks
    // the slot active at +3620.
    fake(0x8241A770, [this](PPCContext& c, uint8_t* b) {
      calls.push_back((r32(c.r3) - kTableViewSlots) / 4144);
      guest::store_u32(b, r32(c.r3) + 3620, 1);
    });
  }
  static uint32_t slot(uint32_t s) { return kTableViewSlots + 4144 * s; }
  void expect_track(uint32_t s, uint32_t track, uint32_t curve) {
    EXPECT_EQ(u32(slot(s) + 3548), track) << s;
    EXPECT_EQ(u32(slot(s) + 3536), curve) << s;
    EXPECT_EQ(u32(slot(s) + 3552), 0u) << s;
  }
  std::vector<uint32_t> calls;
};

TEST_F(TableViewTrackTest, SetUpRestartsSlotThreeAndKeepsItCurrent) {
  for (const uint32_t current : {3u, 0xFFFFFFFFu, 5u}) {
    // Called again for every round, since the previous one has changed the slots; this is why
    // SetUp clears the call log.
    SetUp();
    put_u32(slot(3) + 3620, 1);
    put_u32(kPlayer + 968, current);
    sub_826009D8(ctx, base);
    EXPECT_EQ(calls, std::vector<uint32_t>{3});
    // Only a different valid slot such as 5 stays current; -1 becomes 3.
    EXPECT_EQ(u32(kPlayer + 968), current == 5 ? 5u : 3u) << current;
    EXPECT_EQ(u32(slot(3) + 3596), 0u);
    EXPECT_EQ(u32(slot(3) + 3660), 0u);
    expect_track(3, 6, 0xC0DE);
    EXPECT_EQ(u32(slot(3) + 3700), 1u);
    EXPECT_EQ(u32(slot(3) + 3696), 0u);
    EXPECT_EQ(u32(kViewTrack), 6u);
    EXPECT_EQ(f32(0x834BE2B0), 100.0f);
    EXPECT_EQ(f32(0x834BE350 + 4), 105.0f);
    EXPECT_EQ(u32(kCounter), 0u);
  }
}

TEST_F(TableViewTrackTest, UpdateFollowsOnlyAChangedSelector) {
  // Both slots are active, so unchanged fields come from the track comparison and not from an
  // inactive slot.
  put_u32(slot(3) + 3620, 1);
  put_u32(slot(5) + 3620, 1);
  put_u32(kPlayer + 968, 5);
  put_u32(kViewTrack, 6);
  sub_82600B48(ctx, base);  // same track: nothing changes
  EXPECT_EQ(u32(slot(3) + 3548), 0x11u);
  EXPECT_EQ(u32(slot(5) + 3548), 0x11u);
  EXPECT_EQ(f32(0x834BE2B0), -1.0f);
  EXPECT_EQ(u32(kCounter), 9u);

  put_u32(kViewTrack, 4);
  sub_82600B48(ctx, base);
  expect_track(5, 0, 0);  // the current slot lets go of its track first
  expect_track(3, 6, 0xC0DE);
  EXPECT_EQ(f32(0x834BE2B0), 100.0f);
  EXPECT_EQ(u32(kCounter), 0u);

  put_u32(0x821DEEDC + 8, 0xFFFFFFFFu);  // a negative track clears slot 3's
  sub_82600B48(ctx, base);
  expect_track(3, 0, 0);
  EXPECT_EQ(u32(kViewTrack), 0xFFFFFFFFu);
}

TEST_F(TableViewTrackTest, InactiveSlotThreeKeepsItsFieldsButTheRectangleResets) {
  put_u32(kViewTrack, 4);
  sub_82600B48(ctx, base);
  // The inactive slot keeps its marker, yet the view track word and the counter move on.
  EXPECT_EQ(u32(slot(3) + 3548), 0x11u);
  EXPECT_EQ(u32(kViewTrack), 6u);
  EXPECT_EQ(u32(kCounter), 0u);
}

TEST_F(TableViewTrackTest, TheSpriteFillsTheRectangleMovedByTheLayerOffsets) {
  put_u32(0x839857EC, 0x83E3F000);
  put_f32(0x834BE2B0, 50.0f);
  put_f32(0x834BE2B4, 20.0f);
  // x0 = 50 + 3 = 53 and y0 = 20 - 2 = 18. The width is 40.5 - 50 - 1 = -10.5 and the height 120 -
  // 20 + 4 = 104.
  put_f32(0x834BE350, 40.5f);  // x1 < x0: negative width
  put_f32(0x834BE354, 120.0f);
  put_u32(0x83DC8C6C, 3);
  put_u32(0x83DC8C70, 0xFFFFFFFEu);  // -2
  put_u32(0x83DC8C74, 0xFFFFFFFFu);  // -1
  put_u32(0x83DC8C78, 4);
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x821CE5A0, 4.0f);
  put_u32(0x82BF6D44, 0xABCD);
  std::vector<float> item;
  fake(0x824E48C0, [&](PPCContext& c, uint8_t* b) {
    for (uint32_t w = 0; w < 4; ++w) item.push_back(guest::load_f32(b, r32(c.r3) + 4 * w));
    EXPECT_EQ(guest::load_u32(b, r32(c.r3) + 20), 0xABCDu);
    EXPECT_EQ(guest::load_u8(b, r32(c.r3) + 28), 6u);
    EXPECT_EQ(guest::load_u8(b, r32(c.r3) + 31), 0xFFu);
    EXPECT_EQ(c.r4, 0u);
  });
  bool queued = false;
  fake(0x824E0CC8, [&](PPCContext& c, uint8_t*) { queued = r32(c.r3) == 0x83DC940C; });
  sub_826016C8(ctx, base);
  // The item is the record's rectangle grown by 2 on each side: 53 - 2 = 51, 18 - 2 = 16, -10.5 +
  // 4 = -6.5 and 104 + 4 = 108.
  EXPECT_EQ(item, (std::vector<float>{51.0f, 16.0f, -6.5f, 108.0f}));
  EXPECT_TRUE(queued);
  EXPECT_EQ(u32(0x83DC940C), 0x83E3F000u);
  EXPECT_EQ(f32(0x83DC940C + 8), 53.0f);
  EXPECT_EQ(f32(0x83DC940C + 12), 18.0f);
  EXPECT_EQ(f32(0x83DC940C + 16), -10.5f);
  EXPECT_EQ(f32(0x83DC940C + 20), 104.0f);
  // The integer width drops the fraction of -10.5; rounding down would store 0xFFF5.
  EXPECT_EQ(u16(0x83DC940C + 36), 0xFFF6u);  // -10 toward zero
  EXPECT_EQ(u16(0x83DC940C + 38), 104u);
  EXPECT_EQ(u8(0x83DC940C + 40), 5u);
}

}  // namespace
}  // namespace velra::test
