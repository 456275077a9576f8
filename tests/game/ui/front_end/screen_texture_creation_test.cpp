// The one-level texture creation wrapper of the screens.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using velra::platform::d3d::CallLog;

// Calls sub_824B5A90 through the guest registers and checks the texture request it records, the
// word it leaves at kOut and the result in r3.
class ScreenTextureCreationTest : public GameTest {
 protected:
  void create(uint32_t width, uint32_t height) {
    ctx.r3 = 0x83DC4EE8, ctx.r4 = width, ctx.r5 = height, ctx.r6 = 5, ctx.r7 = 1;
    ctx.r8 = 0x18280186, ctx.r9 = 2, ctx.r10 = kOut;
    sub_824B5A90(ctx, base);
  }
  static constexpr uint32_t kOut = 0x40100000;
};

TEST_F(ScreenTextureCreationTest, MakesOneLevelInPoolZero) {
  CallLog().clear();
  create(64, 32);
  EXPECT_EQ(ctx.r3, 0u);
  const auto calls = CallLog().records("CreateTexture");
  ASSERT_EQ(calls.size(), 1u);
  // The 5 passed in r6 and the 2 passed in r9 appear nowhere in the recorded arguments.
  EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{64, 32, 1, 1, 1, 0x18280186, 0, 3, u32(kOut)}));
  EXPECT_NE(u32(kOut), 0u);
}

TEST_F(ScreenTextureCreationTest, FailureStoresZeroAndReportsOutOfMemory) {
  // A nonzero word goes in first, so the zero below must come from the failing call.
  put_u32(kOut, 0x1234);
  create(0, 32);
  EXPECT_EQ(ctx.r3, 0x8007000Eu);
  EXPECT_EQ(u32(kOut), 0u);
}

}  // namespace
}  // namespace velra::test
