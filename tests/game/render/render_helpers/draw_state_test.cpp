// Device states for screen passes and 2D drawing, and the shader mode 4 binding.
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

// Checks the device set-up for 2D drawing, the screen-pass reset and the mode 4 shader binding by
// their effects on guest memory. Render states pass through fake setters into a shared list,
// constant uploads are read from the platform call log, and sampler and constant words are read
// straight from the device. The fixture clears the log and fills the inputs before each test, so a
// test only sets the flags that choose its path.
constexpr uint32_t kDevice = 0x40100000, kState = 0x40200000;
constexpr uint32_t kCache = 0x83DC5D40, kRenderContext = 0x83DC4EE8;
constexpr uint32_t kSetter = 0x82410100;  // render-state setter the device points at

class DrawStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    velra::platform::d3d::CallLog().clear();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kRenderContext + 72, kDevice);
    put_f32(0x82063DE0, 1.0f), put_f32(0x823E9434, 0.0f);
    put_f32(0x8228B9B0, -1.0f), put_f32(0x821CE4A4, 0.25f);
    const uint32_t numbers[] = {40, 48, 56, 60, 96};
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t s = numbers[i];
      put_u32(kDevice + 56 + s, kSetter + 4 * i);
      fake(kSetter + 4 * i, [this, s](PPCContext& c, uint8_t*) { states.push_back({s, r(c.r4)}); });
    }
    // Half the width and height of a 1280 by 720 target, the hw and hh of the matrix test.
    put_f32(kState + 0, 640.0f), put_f32(kState + 4, 360.0f);
    // Both words start away from their reset values, 0 and 0xFFFFFFFF, so a routine that skipped
    // them would fail.
    put_u32(kState + 360, 5), put_u32(kState + 364, 2);
  }
  static uint32_t r(uint64_t v) { return static_cast<uint32_t>(v); }
  std::vector<velra::platform::d3d::CallRecord> calls(std::string_view name) const {
    return velra::platform::d3d::CallLog().records(name);
  }
  std::vector<std::pair<uint32_t, uint32_t>> states;
};

TEST_F(DrawStateTest, TwoDSetUpBuildsPixelToClipMatrix) {
  put_u32(kCache + 2748, 1);
  put_u32(0x8397D240, 0x1234);
  ctx.r3 = kState;
  sub_82746E40(ctx, base);
  // Row vector (x, y, 0, 1) x M = (x / hw - 1, 1 - y / hh, 0, 1).
  const float expected[16] = {1 / 640.0f, 0, 0, 0, 0, -1 / 360.0f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  // With these numbers pixel (0, 0) maps to (-1, 1) and pixel (1280, 720) to (1, -1), since y is
  // flipped.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(f32(kCache + 1088 + 4 * i), expected[i]) << i;
  const auto uploads = calls("SetVertexShaderConstantF");
  ASSERT_EQ(uploads.size(), 2u);
  // The last argument marks groups of four registers, counted down from bit 63. Registers 21 to 24
  // touch groups 5 and 6, giving bits 58 and 57; registers 25 to 28 below touch groups 6 and 7,
  // giving bits 57 and 56.
  EXPECT_EQ(uploads[0].args, (std::vector<uint64_t>{kDevice, 21, kCache + 1088, 4, 3ull << 57}));
  EXPECT_EQ(uploads[1].args, (std::vector<uint64_t>{kDevice, 25, kCache + 1216, 4, 3ull << 56}));
  const auto booleans = calls("SetPixelShaderConstantB");
  ASSERT_EQ(booleans.size(), 1u);
  EXPECT_EQ(booleans[0].args, (std::vector<uint64_t>{kDevice, 32, 1, 1}));
  EXPECT_EQ(u32(kState + 360), 0u);
  EXPECT_EQ(u32(kState + 364), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x8397D240), 0u);
}

TEST_F(DrawStateTest, TwoDSetUpWithoutMatrixFlagStillSetsTheRest) {
  // The matrix flag at 2748 is left at zero here, so this marker must survive the call.
  put_u32(kCache + 1088, 0xDEADBEEF);
  ctx.r3 = kState;
  sub_82746E40(ctx, base);
  EXPECT_EQ(u32(kCache + 1088), 0xDEADBEEFu);
  EXPECT_TRUE(calls("SetVertexShaderConstantF").empty());
  // Render states in order, sampler addressing, c200, c29, c30.
  std::vector<uint32_t> order;
  for (auto& s : states) order.push_back(s.first);
  EXPECT_EQ(order, (std::vector<uint32_t>{56, 60, 96, 40, 48}));
  for (uint32_t s : {0u, 1u}) EXPECT_EQ(u32(kDevice + 1024 + 24 * s), (2u << 10) | (2u << 13));
  // One changed bit per sampler, counting down from bit 43 for sampler 0.
  EXPECT_EQ(u64(kDevice + 16), (1ull << 43) | (1ull << 42));
  EXPECT_FLOAT_EQ(f32(kDevice + 1792 + 16 * 200), 1.0f);
  EXPECT_FLOAT_EQ(f32(kDevice + 1792 + 16 * 200 + 8), 0.0f);
  // Register 200 lies in group 50, so its changed bit is 63 - 50 = 13.
  EXPECT_NE(u64(kDevice) & (1ull << 13), 0u);
  EXPECT_FLOAT_EQ(f32(kDevice + 5888 + 16 * 29), 0.25f);
  EXPECT_FLOAT_EQ(f32(kDevice + 5888 + 16 * 30 + 12), 0.0f);
  EXPECT_EQ(u64(kDevice + 8), 1ull << 56);
  EXPECT_EQ(calls("SetPixelShaderConstantB").size(), 1u);
}

TEST_F(DrawStateTest, FullSamplerChangeListDropsAddressing) {
  put_u8(kRenderContext + 76, 1);
  // The list has room for 84 entries of 8 bytes: 512 + 8 * 84 = 1184, exactly where its count is
  // stored. With 83 used, one change still fits and a further one would overwrite the count.
  put_u32(kRenderContext + 1184, 83);
  // Opposite fill patterns show both that the written field is cleared first and that neighbouring
  // bits are kept.
  put_u32(kDevice + 1024, 0xFFFFFFFF), put_u32(kDevice + 1024 + 24, 0);
  ctx.r3 = kState;
  sub_82746E40(ctx, base);
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 83), 0u);
  EXPECT_EQ(u32(kRenderContext + 512 + 8 * 83 + 4), 1u);
  // Only sampler 0's U field changed; its V field and sampler 1 are untouched.
  EXPECT_EQ(u32(kDevice + 1024), ~(7u << 10) | (2u << 10));
  EXPECT_EQ(u32(kDevice + 1024 + 24), 0u);
  // Bit 42 stays clear because sampler 1's change was dropped along with its record.
  EXPECT_EQ(u64(kDevice + 16), 1ull << 43);
}

TEST_F(DrawStateTest, ScreenPassResetUsesIdentityAndFourStates) {
  put_u32(kCache + 2748, 1);
  ctx.r3 = kState;
  // r1 is the guest stack pointer, which the routine has to hand back unchanged.
  const uint64_t r1 = ctx.r1;
  sub_82746928(ctx, base);
  EXPECT_EQ(ctx.r1, r1);
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(f32(kCache + 1088 + 4 * i), i % 5 == 0 ? 1.0f : 0.0f) << i;
  for (uint32_t v : {1328u, 1344u}) {
    EXPECT_FLOAT_EQ(f32(kCache + v), 0.0f);
    EXPECT_FLOAT_EQ(f32(kCache + v + 12), 1.0f);
  }
  std::vector<uint32_t> order;
  for (auto& s : states) order.push_back(s.first);
  // The same order as the 2D set-up, but without state 96.
  EXPECT_EQ(order, (std::vector<uint32_t>{56, 60, 40, 48}));
  EXPECT_EQ(u32(kState + 360), 0u);
  EXPECT_EQ(u32(kState + 364), 0xFFFFFFFFu);
}

TEST_F(DrawStateTest, ShaderModeFourBindsThroughOffsetTables) {
  // The two tables hold byte offsets into the cache, not shader handles, so the handles are placed
  // at cache + 40 and cache + 900.
  put_u32(0x82AA5BD0, 40), put_u32(0x82AA5CC8, 900);
  put_u32(kCache + 40, 0x50000010), put_u32(kCache + 900, 0x50000020);
  put_u32(kCache + 2740, 1), put_u32(kCache + 2744, 1);
  // While this word is nonzero the call still returns 1 but binds nothing.
  put_u32(kCache + 2592, 1);
  sub_827478E0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kCache + 2540), 0u);
  put_u32(kCache + 2592, 0);
  sub_827478E0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kCache + 2540), 0x50000010u);
  EXPECT_EQ(u32(kCache + 2544), 0x50000020u);
  // Both bound words are cleared so that handles left by the previous call cannot satisfy the
  // checks.
  put_u32(kCache + 2540, 0), put_u32(kCache + 2744, 0), put_u32(kCache + 2544, 0);
  sub_827478E0(ctx, base);
  EXPECT_EQ(u32(kCache + 2540), 0x50000010u);
  EXPECT_EQ(u32(kCache + 2544), 0u);  // pixel switch off
}

}  // namespace
}  // namespace velra::test
