// The shadow-map target family's deleting destructor: the base table back
// in the object, its memory freed only when bit 0 of the flags asks, and the
// object's address returned either way.
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

class OffscreenDestructorTest : public RenderPassTest {};

TEST_F(OffscreenDestructorTest, TheBaseTableIsPutBackAndOnlyBitZeroFrees) {
  constexpr uint32_t kStatic = 0x82E28200;
  put_u32(kStatic, 0x12345678);
  put_u32(kStatic + 20, 0x83239000);
  ctx.r3 = kStatic;
  ctx.r4 = 0;
  sub_82550160(ctx, base);
  EXPECT_EQ(ctx.r3, kStatic);
  EXPECT_EQ(u32(kStatic), 0x823BD4D8u);
  EXPECT_EQ(u32(kStatic + 20), 0x83239000u) << "nothing else changes";

  ctx.r3 = 216;
  sub_829A5078(ctx, base);
  const uint32_t object = guest::r32(ctx.r3);
  ASSERT_NE(object, 0u);
  put_u32(object, 0x12345678);
  ctx.r3 = object;
  ctx.r4 = 1;
  sub_82550160(ctx, base);
  EXPECT_EQ(ctx.r3, object);
  // The freed block is the next one the heap hands out for that size.
  ctx.r3 = 216;
  sub_829A5078(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), object);
}

}  // namespace
}  // namespace velra::test
