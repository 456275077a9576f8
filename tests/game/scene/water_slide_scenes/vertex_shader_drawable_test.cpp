// The vertex-shader binding drawable: the shared shader goes to the device
// only when the device's last shader differs, then the wrapped drawable's
// render method runs with the same argument and its result is returned; 1
// without a wrapped drawable.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kShaderBindHook = 0x83E70000;
constexpr uint32_t kShaderBindNext = 0x83E70100;
constexpr uint32_t kShaderBindNextClass = 0x83E70200;
constexpr uint32_t kShaderBindNextCode = 0x82500600;
constexpr uint32_t kSharedShader = 0x83986354, kLastShader = 0x83DC672C, kDevice = 0x83DC4F30;

class ShaderBindDrawableTest : public GameTest {
 protected:
  std::vector<std::pair<uint32_t, uint32_t>> sets;
  std::vector<uint32_t> forwarded;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDevice, 0x83E70800);
    put_u32(kSharedShader, 0x83E70900);
    put_u32(kLastShader, 0);
    put_u32(kShaderBindNext, kShaderBindNextClass);
    put_u32(kShaderBindNextClass + 16, kShaderBindNextCode);
    fake(0x826FB018, [this](PPCContext& c, uint8_t*) {
      sets.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    });
    fake(kShaderBindNextCode, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(guest::r32(c.r3), kShaderBindNext);
      forwarded.push_back(guest::r32(c.r4));
      c.r3 = 7;
    });
  }
  uint32_t draw(uint32_t argument) {
    ctx.r3 = kShaderBindHook;
    ctx.r4 = argument;
    sub_826028B0(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(ShaderBindDrawableTest, ARepeatedShaderBindsOnceAndTheWrappedResultIsReturned) {
  put_u32(kShaderBindHook + 4, kShaderBindNext);
  EXPECT_EQ(draw(0x41), 7u);
  EXPECT_EQ(draw(0x42), 7u);
  EXPECT_EQ(sets, (std::vector<std::pair<uint32_t, uint32_t>>{{0x83E70800, 0x83E70900}}));
  EXPECT_EQ(u32(kLastShader), 0x83E70900u);
  EXPECT_EQ(forwarded, (std::vector<uint32_t>{0x41, 0x42}));
  put_u32(kSharedShader, 0x83E70A00);  // another shared shader binds again
  draw(0x43);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].second, 0x83E70A00u);
}

TEST_F(ShaderBindDrawableTest, WithoutAWrappedDrawableItBindsAndReturnsOne) {
  put_u32(kShaderBindHook + 4, 0);
  EXPECT_EQ(draw(0x41), 1u);
  EXPECT_EQ(sets.size(), 1u);
  EXPECT_TRUE(forwarded.empty());
}

}  // namespace
}  // namespace velra::test
