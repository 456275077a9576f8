// Online list entry fill: the copied fields, the marked entry, the bounded
// name and the refusals (inactive block, index outside the eight entries).
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x8341F4F8, kSource = 0x83E80000, kColumns = 0x83E80100;

class OnlineListFillTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u8(kBlock + 961, 1);
    put_u8(kBlock + 960, 5);
    put_u32(kSource + 8, 0x12345678);
    put_u32(kSource + 20, 0xCAFEF00D);
    put_string(kSource + 24, "Ann");
    // The row's one column 1, a 32-bit value whose low half is kept.
    put_u32(kSource + 40, 1);
    put_u32(kSource + 44, kColumns);
    put_u16(kColumns, 1);
    put_u8(kColumns + 8, 1);
    put_u32(kColumns + 16, 0x00071234);
  }
  void fill(uint32_t index, uint32_t mark) {
    ctx.r3 = kSource;
    ctx.r4 = index;
    ctx.r5 = mark;
    sub_824E63E8(ctx, base);
  }
};

TEST_F(OnlineListFillTest, EntryFieldsAndTheMarkedIndex) {
  put_u32(kBlock + 928 + 4 * 3, 7);
  fill(3, 0x100);  // only the low byte of the flag counts
  EXPECT_EQ(u8(kBlock + 960), 5);
  EXPECT_EQ(u32(kBlock + 928 + 12), 0u);
  EXPECT_EQ(u32(kBlock + 72 + 72), 0x12345678u);
  EXPECT_EQ(u16(kBlock + 76 + 72), 0x1234);
  EXPECT_EQ(u32(kBlock + 80 + 72), 0xCAFEF00Du);
  EXPECT_EQ(guest::read_wstring(base, kBlock + 264 + 96, 16), u"Ann");

  fill(0, 0);  // entry 0 clears the mark
  EXPECT_EQ(u8(kBlock + 960), 0xFF);
  fill(6, 1);
  EXPECT_EQ(u8(kBlock + 960), 6);
}

TEST_F(OnlineListFillTest, NameNeverPassesItsSixteenUnits) {
  put_string(kSource + 24, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  put_u16(kBlock + 264 + 32 * 2 + 32, 0xBEEF);  // first unit of entry 3
  fill(2, 0);
  EXPECT_EQ(u16(kBlock + 264 + 32 * 3), 0xBEEF);
}

TEST_F(OnlineListFillTest, InactiveBlockOrIndexOutsideTheEntriesWritesNothing) {
  struct Case {
    uint8_t active;
    uint32_t index;
  } cases[] = {{0, 0}, {1, 8}, {1, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    put_u8(kBlock + 961, c.active);
    fill(c.index, 1);
    EXPECT_EQ(u8(kBlock + 960), 5);
    EXPECT_EQ(u32(kBlock + 72 + 24 * 8), 0u);  // what an index of 8 would write
  }
}

}  // namespace
}  // namespace velra::test
