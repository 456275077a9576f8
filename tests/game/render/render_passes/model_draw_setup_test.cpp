// Draw set-up of model draws in the reflection target: alpha test, the clip
// plane as vertex constant 108 with its dirty bit, the answer 1.
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using ModelDrawSetupTest = RenderPassTest;

TEST_F(ModelDrawSetupTest, AlphaTestAndTheClipPlaneConstant) {
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x83459AE0 + 4 * i, 1.5f + i);
  ctx.r4 = 0;
  sub_8254CC58(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), (std::pair<uint32_t, uint32_t>{96, 1}));
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kDevice + 1792 + 16 * 108 + 4 * i), 1.5f + i);
  EXPECT_NE(u64(kDevice) & (1ull << (63 - 27)), 0u);
}

}  // namespace
}  // namespace velra::test
