// The water code arms the render-pass dispatcher's water path.
#include "game_test.h"

namespace velra::test {
namespace {

using WaterSurfaceTest = GameTest;

TEST_F(WaterSurfaceTest, ArmsTheDispatchersWaterPath) {
  put_u8(0x83983F33, 0);
  sub_8265A0B8(ctx, base);
  EXPECT_EQ(u8(0x83983F33), 1u);
}

}  // namespace
}  // namespace velra::test
