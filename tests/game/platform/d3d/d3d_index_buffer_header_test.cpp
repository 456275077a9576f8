// The header set-up of an index buffer whose data its caller places: an
// index-buffer resource that the offsetting call then points at its data.
#include "game_test.h"

namespace velra::test {
namespace {

using IndexBufferHeaderTest = GameTest;

TEST_F(IndexBufferHeaderTest, HeaderTakesLengthAndFormatAndThenItsDataAddress) {
  constexpr uint32_t kHeader = 0x83E10300;
  for (uint32_t i = 0; i < 8; ++i) put_u32(kHeader + 4 * i, 0xFFFFFFFF);
  ctx.r3 = 0x1D5A;  // a length of 16-bit indices, not a multiple of 4
  ctx.r4 = 0;
  ctx.r5 = 1;
  ctx.r6 = 0;
  ctx.r7 = 0x30;
  ctx.r8 = kHeader;
  sub_8286EB18(ctx, base);
  EXPECT_EQ(u32(kHeader) & 0xF, 2u);         // an index buffer
  EXPECT_EQ((u32(kHeader) >> 4) & 0xF, 1u);  // its format code
  EXPECT_EQ((u32(kHeader) >> 8) & 0xF, 0u);  // no open lock
  EXPECT_EQ(u32(kHeader + 4), 1u);           // one reference
  EXPECT_EQ(u32(kHeader + 20), 0u);
  EXPECT_EQ(u32(kHeader + 24), 0x30u);  // the offset until the data is placed
  EXPECT_EQ(u32(kHeader + 28), 0x1D5Au);
  EXPECT_EQ(platform::d3d::CallLog().records("SetIndexBufferHeader")[0].args,
            (std::vector<uint64_t>{0x1D5A, 1, kHeader}));

  ctx.r3 = kHeader;
  ctx.r4 = 0x40123000;
  sub_8286EE80(ctx, base);
  EXPECT_EQ(u32(kHeader + 24), 0x40123030u);

  // The lock hands out the placed address.
  ctx.r3 = kHeader;
  sub_826F4998(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x40123030u);
}

}  // namespace
}  // namespace velra::test
