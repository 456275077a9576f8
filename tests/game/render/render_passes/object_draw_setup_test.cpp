// Draw set-up of the first off-screen effect's objects: the effect vector
// copied bit for bit into constant 108, and two objects in a row each getting
// their own transform while the vector and the alpha test stay the same.
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

using ObjectDrawSetupTest = RenderPassTest;

constexpr uint32_t kSlot2 = 0x83DC7260 + 128;

TEST_F(ObjectDrawSetupTest, TheVectorIsCopiedBitForBitAndEachObjectGetsItsTransform) {
  // A signalling NaN, a quiet NaN with payload, a denormal and minus zero.
  const uint32_t words[4] = {0x7F800001, 0xFFC01234, 0x00000001, 0x80000000};
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x83459AE0 + 4 * i, words[i]);
  const uint32_t first = 0x83238000, second = 0x83238100;
  for (uint32_t i = 0; i < 16; ++i) {
    put_f32(first + 4 * i, 1.0f + i);
    put_f32(second + 4 * i, 100.0f + i);
  }
  for (const uint32_t world : {first, second}) {
    SCOPED_TRACE(world);
    states.clear();
    put_u64(kDevice, 0);
    ctx.r3 = 0x83239000;
    ctx.r4 = world;
    sub_8254CC58(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), (std::pair<uint32_t, uint32_t>{96, 1}));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kDevice + 3520 + 4 * i), words[i]) << i;
    EXPECT_NE(u64(kDevice) & 0x0000001000000000u, 0u);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(kSlot2 + 4 * i), u32(world + 4 * i)) << i;
  }
}

}  // namespace
}  // namespace velra::test
