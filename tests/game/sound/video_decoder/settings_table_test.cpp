// The decoder settings table: entries handed out with their values, the
// ninth refused, a released entry handed out again restored, release of 0,
// and the output preparation with the library's identification text.
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/record_pools.h"
#include "sound/video_decoder/settings_records.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using E = SettingsEntry;

// Entries come from a fixed pool. SetUp overwrites the pool area with 0xCC before the setup call,
// so a byte that neither setup nor hand-out writes cannot pass for a zero. take() and release()
// drive the two pool calls, and the tests compare whole entries with handed_out().
class SettingsTableTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    guest::fill_guest(base, kSettingsPool.area, 0xCC, kSettingsPool.area_bytes);
    sub_829DBC18(ctx, base);
  }
  uint32_t take() {
    sub_829DBC20(ctx, base);
    return guest::r32(ctx.r3);
  }
  void release(uint32_t entry) {
    ctx.r3 = entry;
    sub_829DBBF0(ctx, base);
  }
  // The entry as handed out: 1, 0, 31, 100, bytes 0, 127, 255, the rest 0.
  std::vector<uint8_t> handed_out() const {
    // Words are big-endian, so a small value sits in the last byte of its word: 31 in byte 15 is
    // the word at offset 12.
    std::vector<uint8_t> e(E::kSize, 0);
    e[3] = 1;
    e[7] = 1;
    e[15] = 31;
    e[19] = 100;
    e[21] = 127;
    e[22] = 255;
    return e;
  }
};

TEST_F(SettingsTableTest, EntriesAreHandedOutInOrderWithTheirValuesAndANinthIsRefused) {
  EXPECT_EQ(bytes(kSettingsPool.area, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 8}));
  for (uint32_t i = 0; i < 8; ++i) {
    ASSERT_EQ(take(), kSettingsPool.record(i));
    EXPECT_EQ(bytes(kSettingsPool.record(i), E::kSize), handed_out());
  }
  EXPECT_EQ(take(), 0u);
  EXPECT_EQ(records_in_use(base, kSettingsPool), 8);
}

TEST_F(SettingsTableTest, ReleasedEntryComesBackRestoredAndReleaseOfZeroDoesNothing) {
  for (int i = 0; i < 4; ++i) take();
  const uint32_t second = kSettingsPool.record(1);
  // The first word is spared and the rest spoiled, so the comparison below passes only if the
  // values are written again before the entry is back in use.
  guest::fill_guest(base, second + 4, 0x5A, E::kSize - 4);
  release(second);
  release(kSettingsPool.record(3));
  EXPECT_EQ(records_in_use(base, kSettingsPool), 2);
  release(0);
  EXPECT_EQ(records_in_use(base, kSettingsPool), 2);
  // Records 1 and 3 are free here and come back lowest first.
  EXPECT_EQ(take(), second);
  EXPECT_EQ(bytes(second, E::kSize), handed_out());
  EXPECT_EQ(take(), kSettingsPool.record(3));
}

TEST_F(SettingsTableTest, CapacityZeroHandsOutNothing) {
  put_u32(kSettingsPool.capacity, 0);
  EXPECT_EQ(take(), 0u);
  EXPECT_EQ(records_in_use(base, kSettingsPool), 0);
}

TEST_F(SettingsTableTest, OutputPreparationRegistersTheTextAndBuildsTheColourTables) {
  // Spoiled beforehand, so the 200 read back must come from the call.
  put_u32(0x82E93628 + 6144 + 4 * 200, 0xEEEEEEEE);  // clamp table entry 200
  sub_829DBB08(ctx, base);
  EXPECT_EQ(u32(kLibraryIdWord), kLibraryIdText);
  EXPECT_EQ(u32(0x82E93628 + 6144 + 4 * 200), 200u);
}

}  // namespace
}  // namespace velra::test
