// The text element set-up: every field of the 36-byte record.
#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kElement = 0x83E00000;

class TextElementSetupTest : public GameTest {};

TEST_F(TextElementSetupTest, WritesTheDefaultsOverWhatTheRecordHeld) {
  put_f32(0x823E9434, 0.0f);
  put_f32(0x82063DE0, 1.0f);
  // What a reused record held in the bytes +20 to +23 does not survive.
  put_u32(kElement + 20, 0xFFFFFFFF);
  put_u32(kElement + 16, 0x12345678);
  ctx.r3 = kElement, ctx.r4 = 0x83E01000, ctx.r5 = 0x23;  // only the low nibble fits
  ctx.r6 = static_cast<uint64_t>(-40), ctx.r7 = 683, ctx.r8 = 0x1FF, ctx.r10 = 1;
  sub_82432818(ctx, base);
  EXPECT_EQ(u16(kElement + 0), 36u);
  EXPECT_EQ(u16(kElement + 2), 0x109u);
  EXPECT_EQ(u32(kElement + 4), 0x83E01000u);
  EXPECT_EQ(f32(kElement + 8), -40.0f);
  EXPECT_EQ(f32(kElement + 12), 683.0f);
  EXPECT_EQ(u32(kElement + 16), 0xFFFFFFFFu);
  EXPECT_EQ(u8(kElement + 20), 0u);
  EXPECT_EQ(u8(kElement + 21), 0xFFu);
  EXPECT_EQ(u8(kElement + 22), 0x31u);
  EXPECT_EQ(u8(kElement + 23), 0xB0u);
  EXPECT_EQ(f32(kElement + 24), 0.0f);
  EXPECT_EQ(f32(kElement + 28), 1.0f);
  EXPECT_EQ(f32(kElement + 32), 1.0f);
}

// Bit 0 of +22 is bit 0 of r10 alone: the other bits of r10 and what the
// byte held before (bits 1 to 3 set here) leave no trace.
TEST_F(TextElementSetupTest, FlagBitComesFromBitZeroOfR10) {
  struct Case {
    uint64_t r10;
    uint8_t expected;
  };
  for (const Case c :
       {Case{0, 0x50}, Case{1, 0x51}, Case{2, 0x50}, Case{0xFFFFFFFFFFFFFFFF, 0x51}}) {
    put_u32(kElement + 20, 0x0000FFFF);
    ctx.r3 = kElement, ctx.r4 = 0, ctx.r5 = 5, ctx.r6 = 0, ctx.r7 = 0, ctx.r8 = 0;
    ctx.r10 = c.r10;
    sub_82432818(ctx, base);
    EXPECT_EQ(u8(kElement + 22), c.expected) << "r10 = " << c.r10;
    EXPECT_EQ(u8(kElement + 23), 0xB0u) << "r10 = " << c.r10;
  }
}

}  // namespace
}  // namespace velra::test
