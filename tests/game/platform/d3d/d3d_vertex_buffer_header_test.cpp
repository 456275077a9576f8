// The header set-up of a vertex buffer whose data its caller places: a
// vertex-buffer resource that the offsetting call then points at its data.
#include "game_test.h"

namespace velra::test {
namespace {

using VertexBufferHeaderTest = GameTest;

TEST_F(VertexBufferHeaderTest, HeaderTakesTheLengthAndThenItsDataAddress) {
  constexpr uint32_t kHeader = 0x83E10200;
  for (uint32_t i = 0; i < 8; ++i) put_u32(kHeader + 4 * i, 0xFFFFFFFF);
  ctx.r3 = 0x1843;  // a length in whole words is kept
  ctx.r4 = ctx.r5 = ctx.r6 = 0;
  ctx.r7 = kHeader;
  sub_8286EA80(ctx, base);
  EXPECT_EQ(u32(kHeader) & 0xF, 1u);         // a vertex buffer
  EXPECT_EQ((u32(kHeader) >> 8) & 0xF, 0u);  // no open lock
  EXPECT_EQ(u32(kHeader + 4), 1u);           // one reference
  EXPECT_EQ(u32(kHeader + 24) & ~3u, 0u);    // no data yet
  EXPECT_EQ(u32(kHeader + 28) & 0x3FFFFFC, 0x1840u);
  EXPECT_EQ(platform::d3d::CallLog().records("SetVertexBufferHeader")[0].args,
            (std::vector<uint64_t>{0x1843, kHeader}));

  ctx.r3 = kHeader;
  ctx.r4 = 0x40123000;
  sub_8286EE80(ctx, base);
  EXPECT_EQ(u32(kHeader + 24) & ~3u, 0x40123000u);
}

}  // namespace
}  // namespace velra::test
