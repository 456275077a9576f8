// Tests of the 2D resource switch: a key in no entry changes nothing, and an
// entry without a slot unloads the old one and returns without waiting.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kKey = 0x83E00000;
constexpr uint32_t kCurrent = 0x83E00004;
constexpr uint32_t kTable = 0x83E00010;
constexpr uint32_t kBuffer = 0x83E10000;
constexpr uint32_t kOldSlot = 5;

class ResourceSwitchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_bytes(kTable, {3, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0});
    put_bytes(kTable + 12, {0xFE, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
    put_u32(kCurrent, kOldSlot);
    put_u32(0x82C09888 + 8 * kOldSlot + 4, 0x40001000);  // the old slot's content
  }
  void run(int8_t key, uint32_t count = 2) {
    put_u8(kKey, static_cast<uint8_t>(key));
    ctx.r3 = kKey;
    ctx.r4 = kBuffer;
    ctx.r5 = kCurrent;
    ctx.r6 = kTable;
    ctx.r7 = count;
    sub_8259BE58(ctx, base);
  }
};

TEST_F(ResourceSwitchTest, AKeyInNoEntryChangesNothing) {
  run(4);
  run(-2, 1);  // the matching entry lies past the count
  EXPECT_EQ(u32(kCurrent), kOldSlot);
  EXPECT_EQ(u32(0x82C09888 + 8 * kOldSlot + 4), 0x40001000u);
}

TEST_F(ResourceSwitchTest, AnEntryWithoutASlotUnloadsTheOldOneAndReturns) {
  run(-2);  // signed key byte 0xFE
  EXPECT_EQ(u32(kCurrent), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x82C09888 + 8 * kOldSlot + 4), 0u);
}

}  // namespace
}  // namespace velra::test
