// The water surface's shading set-up: the six textures (the animated water
// frame looked up through its bundle), the sampler states by their two paths,
// and the constants of the grid and ring variants.
#include "minigames/water_surface/water_render_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

constexpr uint32_t kBundleWord = 0x839850C4;
constexpr uint32_t kHandle = 0x83E04000;
constexpr uint32_t kBundle = 0x83E05000;

class WaterSurfaceShadingTest : public WaterRenderTest {
 protected:
  void SetUp() override {
    WaterRenderTest::SetUp();
    // The bundle: directory at +0x100, entry table at +0x200.
    put_u32(kBundleWord, kHandle);
    put_u32(kHandle, kBundle);
    put_u32(kBundle + 20, 0x100);
    put_u32(kBundle + 0x100 + 24, 0x200);
    for (uint32_t n = 0; n < 32; ++n) put_u32(kBundle + 0x200 + 16 * n + 20, 0x1000 + 0x40 * n);
    // Frame table: counter c selects frame 31 - c.
    for (uint32_t c = 0; c < 20; ++c) put_u32(0x82B48510 + 4 * c, 31 - c);
    const std::pair<uint32_t, float> floats[] = {
        {0x82064494, 2.0f},  {0x823E9434, 0.0f},        {0x821CB0B4, 3.0f},
        {0x83986658, -1.0f}, {0x82B4850C, 16777216.0f}, {0x834F7ECC, 16777216.0f},
        {0x820BD90C, 1.0f},  {0x8228BBA8, 5.0f},        {0x821CE4B8, 6.0f},
        {0x821CE4BC, 7.0f},  {0x821CE354, 8.0f},        {0x821CE5A0, 9.0f}};
    for (const auto& [address, value] : floats) put_f32(address, value);
  }
  void run(uint32_t variant) {
    ctx.r3 = variant;
    sub_8265CEC0(ctx, base);
  }
  std::vector<float> vertex(uint32_t reg) const {
    std::vector<float> out;
    for (uint32_t lane = 0; lane < 4; ++lane)
      out.push_back(f32(kDevice + 1792 + 16 * reg + 4 * lane));
    return out;
  }
  std::vector<float> pixels(uint32_t reg) const {
    std::vector<float> out;
    for (uint32_t lane = 0; lane < 4; ++lane) out.push_back(pixel(reg, lane));
    return out;
  }
};

TEST_F(WaterSurfaceShadingTest, BindsTheSixTexturesWithTheirSamplerStates) {
  put_u32(0x838FA908, 19);
  run(0);
  // Counter 19 picks the twentieth word of the frame table: frame 12.
  const uint32_t frame = kBundle + 0x1000 + 0x40 * 12 + 12;
  Calls expected;
  const uint32_t textures[6] = {kFrameTexture1, kTexture1, kTexture2, kTexture3, kSampler4, frame};
  for (uint32_t s = 0; s < 6; ++s)
    expected.push_back({kDevice, s, textures[s], uint64_t{1} << (43 - s)});
  EXPECT_EQ(args("SetTexture"), expected);
  // Samplers 0 to 2 in place (modes 1, 1, 0 rotated left by one), 3 to 5
  // through the context's sampler routine.
  EXPECT_EQ(addressing(0), 2u | (2u << 3));
  EXPECT_EQ(addressing(1), 2u | (2u << 3));
  EXPECT_EQ(addressing(2), 0u);
  EXPECT_EQ(
      context_samplers,
      (std::vector<SamplerCall>{{3, 1, 0}, {3, 2, 0}, {4, 1, 2}, {4, 2, 2}, {5, 1, 1}, {5, 2, 1}}));
  EXPECT_EQ(args("SetMagFilter"), (Calls{{kDevice, 0, 1},
                                         {kDevice, 1, 1},
                                         {kDevice, 2, 1},
                                         {kDevice, 3, 1},
                                         {kDevice, 4, 1},
                                         {kDevice, 5, 1}}));
  EXPECT_EQ(count("SetMinFilter"), 6u);
}

TEST_F(WaterSurfaceShadingTest, FrameCounterPicksItsTableWordAndWrapsPastTheTable) {
  // Counter c selects frame 31 - c of the fixture's table; a counter past the
  // 20 words wraps into the table instead of reading beyond it.
  for (const auto& [counter, frame] : {std::pair{0u, 31u}, {21u, 30u}}) {
    SCOPED_TRACE(counter);
    d3d::CallLog().clear();
    put_u32(0x838FA908, counter);
    run(0);
    const auto textures = args("SetTexture");
    ASSERT_EQ(textures.size(), 6u);
    EXPECT_EQ(textures[5][2], kBundle + 0x1000 + 0x40 * frame + 12);
  }
}

TEST_F(WaterSurfaceShadingTest, NoBundleLeavesSamplerFiveWithoutTexture) {
  for (uint32_t handle_value : {0u, 1u}) {
    SCOPED_TRACE(handle_value);
    d3d::CallLog().clear();
    if (handle_value == 0) {
      put_u32(kBundleWord, 0);
    } else {
      put_u32(kBundleWord, kHandle);
      put_u32(kHandle, 0);  // a handle whose bundle is not loaded
    }
    run(1);
    const auto textures = args("SetTexture");
    ASSERT_EQ(textures.size(), 6u);
    EXPECT_EQ(textures[5][2], 0u);
  }
}

TEST_F(WaterSurfaceShadingTest, GridAndRingVariantsDifferOnlyInTheirOwnConstants) {
  run(0);
  EXPECT_EQ(vertex(200), (std::vector<float>{5, 5, 6, 6}));
  EXPECT_EQ(pixels(29), (std::vector<float>{5, 5, 5, 8}));
  const auto c201 = vertex(201), c27 = pixels(27), c28 = pixels(28), c30 = pixels(30);
  EXPECT_EQ(c201, (std::vector<float>{2, 2, 0, 0}));
  // L + G and T - F in single precision: 2^24 + 1 rounds back to 2^24.
  EXPECT_EQ(c27, (std::vector<float>{16777216.0f, 16777216.0f, 0, 0}));
  EXPECT_EQ(c28, (std::vector<float>{-1.0f, 16777216.0f, 16777216.0f, 0}));
  EXPECT_EQ(c30, (std::vector<float>{2, 2, 3, 3}));
  EXPECT_NE(u64(kDevice + 0) & (uint64_t{1} << 13), 0u);
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 57), 0u);
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 56), 0u);

  run(1);
  EXPECT_EQ(vertex(200), (std::vector<float>{2, 2, 7, 7}));
  EXPECT_EQ(pixels(29), (std::vector<float>{2, 2, 2, 9}));
  EXPECT_EQ(vertex(201), c201);
  EXPECT_EQ(pixels(27), c27);
  EXPECT_EQ(pixels(28), c28);
  EXPECT_EQ(pixels(30), c30);

  put_f32(0x834F7ECC, 4.0f);  // the rest level of the next frame
  run(1);
  EXPECT_EQ(pixels(27), (std::vector<float>{4, 5, 0, 0}));
}

}  // namespace
}  // namespace velra::test
