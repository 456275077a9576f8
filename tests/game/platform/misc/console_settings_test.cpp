// Console settings, video mode and region, and the small routines.
#include "game_test.h"
#include "orun/runtime.h"
#include "platform/kernel/kernel_exports.h"

namespace {

constexpr uint32_t kRecord = 0x83100000;

class ConsoleSettingsTest : public velra::test::GameTest {};

TEST_F(ConsoleSettingsTest, OfflineConsoleAnswers) {
  // The twelve words start as a nonzero pattern, so the zeros expected at offsets 8 and 44 must
  // have been written by the call.
  for (uint32_t i = 0; i < 48; i += 4) put_u32(kRecord + i, 0xCDCDCDCD);
  ctx.r3 = kRecord;
  XGetVideoMode(ctx, base);
  EXPECT_EQ(u32(kRecord), 1280u);
  EXPECT_EQ(u32(kRecord + 4), 720u);
  EXPECT_EQ(u32(kRecord + 8), 0u);
  EXPECT_NE(u32(kRecord + 12), 0u) << "wide-screen";
  EXPECT_NE(u32(kRecord + 16), 0u) << "high definition";
  EXPECT_EQ(f32(kRecord + 20), 60.0f);
  EXPECT_EQ(u32(kRecord + 44), 0u);

  XGetGameRegion(ctx, base);
  EXPECT_EQ(ctx.r3, 0xFFu);
  sub_82780A58(ctx, base);
  EXPECT_GE(ctx.r3, 1u);
  EXPECT_LE(ctx.r3, 36u);
  EXPECT_NE(ctx.r3, 26u);
  // The stack pointer and r31 are noted before the call because the routine has to hand both back
  // unchanged.
  const uint64_t sp = ctx.r1;
  ctx.r31 = 0x3131;
  sub_82780C50(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "English";
  EXPECT_EQ(ctx.r1, sp);
  EXPECT_EQ(ctx.r31, 0x3131u);

  // Two bytes are offered for a four-byte setting: the call fails, yet the size word at kRecord +
  // 8 still receives 4.
  ctx.r3 = 3, ctx.r4 = 9, ctx.r5 = kRecord, ctx.r6 = 2, ctx.r7 = kRecord + 8;
  ExGetXConfigSetting(ctx, base);
  EXPECT_EQ(ctx.r3, orun::kStatusInvalidParameter) << "buffer too small";
  EXPECT_EQ(u32(kRecord + 8), 4u);
  // Here the four-byte buffer is large enough and the size pointer is null, so the refusal comes
  // from setting 77 itself.
  ctx.r3 = 3, ctx.r4 = 77, ctx.r5 = kRecord, ctx.r6 = 4, ctx.r7 = 0;
  ExGetXConfigSetting(ctx, base);
  EXPECT_EQ(ctx.r3, orun::kStatusInvalidParameter);
  EXPECT_TRUE(logged("kernel", "not kept"));
}

TEST_F(ConsoleSettingsTest, SmallRoutines) {
  ctx.r3 = 5;
  sub_827D8868(ctx, base);
  EXPECT_EQ(ctx.r3, 5u);
  // Starting from 0 shows that the 1 comes from the routine.
  ctx.r3 = 0;
  sub_8296E490(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  put_string(kRecord, "shader compile failed\n");
  ctx.r3 = kRecord;
  sub_827848A8(ctx, base);
  EXPECT_TRUE(logged("guest", "shader compile failed"));
  ctx.lr = 0x82501234;
  sub_82782468(ctx, base);
  EXPECT_TRUE(logged("cpu", "debug break"));
}

}  // namespace
