// The casino games' empty particle pool and the table game's pick record.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPool = 0x83E00000;

class CasinoPoolTest : public GameTest {};

TEST_F(CasinoPoolTest, EmptyPoolChainsAllNodesAsTheFreeList) {
  put_u32(kPool + 0x20000, 0x1234);
  put_u32(kPool + 0x2000C, 9);
  put_u32(kPool + 64 * 5 + 8, 0xAA);  // node payload is kept
  ctx.r3 = kPool;
  sub_82447060(ctx, base);
  EXPECT_EQ(u32(kPool), 0u);
  EXPECT_EQ(u32(kPool + 4), kPool + 64);
  EXPECT_EQ(u32(kPool + 64 * 5), kPool + 64 * 4);
  EXPECT_EQ(u32(kPool + 64 * 5 + 4), kPool + 64 * 6);
  EXPECT_EQ(u32(kPool + 64 * 5 + 8), 0xAAu);
  EXPECT_EQ(u32(kPool + 64 * 2047), kPool + 64 * 2046);
  EXPECT_EQ(u32(kPool + 64 * 2047 + 4), 0u);
  EXPECT_EQ(u32(kPool + 0x20004), kPool);
  EXPECT_EQ(u32(kPool + 0x20008), kPool + 64 * 2047);
  EXPECT_EQ(u32(kPool + 0x20000), 0u);
  EXPECT_EQ(u32(kPool + 0x2000C), 0u);
}

TEST_F(CasinoPoolTest, PickRecordTakesARowAndTheNextWrapping) {
  for (uint32_t row = 0; row < 5; ++row)
    for (uint32_t b = 0; b < 8; ++b) put_u8(0x82D6BB10 + 8 * row + b, 16 * row + b);
  struct Case {
    uint32_t word, row;
  };
  for (const Case& c : {Case{7, 2}, Case{0x80000004, 4}, Case{0xFFFFFFFF, 0x7FFFFFFF % 5}}) {
    SCOPED_TRACE(c.word);
    fake(0x8273FA10, [w = c.word](PPCContext& x, uint8_t*) { x.r3 = w; });
    sub_82452B18(ctx, base);
    const uint32_t next = (c.row + 1) % 5;
    EXPECT_EQ(u32(0x832D4800), 0x82D6BB10u);
    EXPECT_EQ(u8(0x832D480A), c.row);
    for (uint32_t b = 0; b < 3; ++b) {
      EXPECT_EQ(u8(0x832D4804 + b), 16 * c.row + 1 + b);
      EXPECT_EQ(u8(0x832D4807 + b), 16 * next + 1 + b);
    }
    EXPECT_EQ(u8(0x832D480B), 16 * c.row + 4);
  }
}

}  // namespace
}  // namespace velra::test
