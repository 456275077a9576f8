// The two-pass weighted filter: the normalised Gaussian tap weights, the
// constant lanes filled from the image's zero, c200's dirty group, and the
// two passes with their shaders, quad and resolves.
#include <cmath>
#include <vector>

#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

// Calls sub_82549CD0 with a parameter block, a source and a destination, and checks the shader
// constants in the device record and the calls in the log. The fixture fills the block's shader
// and declaration words and the constants behind the weights; run() reloads the three argument
// registers each time, so a test can change a constant and call it again. The tests cover the
// weights, then the remaining constant lanes, then the two draws and their resolves.
constexpr uint32_t kSet = 0x83230000;
constexpr uint32_t kSource = 0x83231000, kDestination = 0x83232000;
constexpr uint32_t kSpacing = 0x821CE4A4, kExponent = 0x823EBC20;
constexpr uint32_t kStep = 0x823EC0C8, kVertexValue = 0x821E2F24;
// The first two are the vertex shaders of pass 0 and pass 1, the last two the pixel shaders in the
// same order.
constexpr uint32_t kShaders[4] = {0x83240000, 0x83240100, 0x83240200, 0x83240300};

class WeightedFilterTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(kSet + 176, kShaders[0]);
    put_u32(kSet + 180, kShaders[1]);
    put_u32(kSet + 200, kShaders[2]);
    put_u32(kSet + 204, kShaders[3]);
    put_u32(kSet + 224, 0x83240400);
    put_f32(kSpacing, 0.5f);
    put_f32(kExponent, -0.5f);
    put_f32(kStep, 1.0f / 640.0f);
    put_f32(kVertexValue, 3.0f);
  }
  void run() {
    ctx.r3 = kSet;
    ctx.r4 = kSource;
    ctx.r5 = kDestination;
    sub_82549CD0(ctx, base);
  }
  // A register is 16 bytes and a lane 4, so c22 lane 1 is at 5888 + 352 + 4. Vertex constants have
  // the same layout but start at 1792.
  float pixel(uint32_t reg, uint32_t lane) const {
    return f32(kDevice + 5888 + 16 * reg + 4 * lane);
  }
  float vertex(uint32_t reg, uint32_t lane) const {
    return f32(kDevice + 1792 + 16 * reg + 4 * lane);
  }
};

// The taps sit at 1 and 1 + k, with weights proportional to exp(c x position squared) and scaled
// so that k x (w0 + w1) = 1. For k = 0.5 and c = -0.5 the ratio is exp(-0.625) = 0.535 and the sum
// is 2, so the weights are about 1.303 and 0.697.
TEST_F(WeightedFilterTest, TheTwoWeightsAreGaussianAndNormalisedToTheirSpacing) {
  struct Case {
    float k, c;
  } cases[] = {{0.5f, -0.5f}, {1.0f, -0.1f}, {2.0f, -1.0f}, {0.25f, 0.3f}, {3.0f, -0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " c " << c.c);
    put_f32(kSpacing, c.k);
    put_f32(kExponent, c.c);
    run();
    const float w0 = pixel(22, 0), w1 = pixel(22, 1);
    EXPECT_NEAR(c.k * (w0 + w1), 1.0f, 1e-5f);
    const double x1 = 1.0 + c.k;
    // The tolerance is scaled by the expected ratio, which runs from about 0.0003 for k = 2, c =
    // -1 to above 1 for the positive exponent; a fixed one would hardly test the small ratios.
    EXPECT_NEAR(w1 / w0, std::exp(c.c * (x1 * x1 - 1.0)), 1e-5 * std::exp(c.c * (x1 * x1 - 1.0)));
  }
}

TEST_F(WeightedFilterTest, LanesTheFilterLeavesOpenTakeTheImagesZero) {
  // The constant the filter loads as zero is made 0.125, so a lane filled from memory can be told
  // from one set to a literal 0. The 99s written next expose lanes that are not written at all.
  put_f32(0x823E9434, 0.125f);
  for (uint32_t reg = 20; reg < 24; ++reg) {
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kDevice + 5888 + 16 * reg + 4 * lane, 99.0f);
  }
  for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kDevice + 1792 + 16 * 200 + 4 * lane, 99.0f);
  // Cleared so that the exact comparison below sees just the groups this run marks.
  d3d::device_record(base, kDevice).dirty_a = 0;
  run();
  const float s = 1.0f / 640.0f, z = 0.125f;
  const float c20[4] = {s, z, z, s}, c21[4] = {z, s, z, z};
  for (uint32_t lane = 0; lane < 4; ++lane) {
    SCOPED_TRACE(lane);
    EXPECT_EQ(pixel(20, lane), c20[lane]);
    EXPECT_EQ(pixel(21, lane), c21[lane]);
    if (lane >= 2) {
      EXPECT_EQ(pixel(22, lane), z);
    }
    EXPECT_EQ(pixel(23, lane), z);
    EXPECT_EQ(vertex(200, lane), lane == 0 ? 3.0f : z);
  }
  // Groups hold four registers and count down from bit 63: 200 / 4 = 50 gives bit 13, and 20 / 4 =
  // 5 gives bit 58 for the pixel constants.
  EXPECT_EQ(u64(kDevice), uint64_t{1} << 13) << "c200's group, bit 13";
  EXPECT_NE(u64(kDevice + 8) & (uint64_t{1} << 58), 0u) << "c20 to c23";
}

TEST_F(WeightedFilterTest, EachPassBindsItsPairDrawsTheQuadAndResolvesIntoTheDestination) {
  run();
  // The list covers the whole filter and names no state twice: the states are set once and not
  // again for the second pass.
  EXPECT_EQ(states,
            (std::vector<std::pair<uint32_t, uint32_t>>{
                {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 0}, {80, 0}, {72, 4}, {76, 0}, {56, 0}}));
  // Sampler 10: addressing 1 in U and V, filters 4.
  EXPECT_EQ((u32(kDevice + 1024 + 24 * 10) >> 10) & 0x3F, 1u | (1u << 3));
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 33), 0u);
  EXPECT_EQ(d3d::CallLog().records("SetMagFilter").at(0).args,
            (std::vector<uint64_t>{kDevice, 10, 4}));
  EXPECT_EQ(d3d::CallLog().records("SetMinFilter").at(0).args,
            (std::vector<uint64_t>{kDevice, 10, 4}));

  const auto vertex_shaders = d3d::CallLog().records("SetVertexShader");
  const auto pixel_shaders = d3d::CallLog().records("SetPixelShader");
  ASSERT_EQ(vertex_shaders.size(), 2u);
  ASSERT_EQ(pixel_shaders.size(), 2u);
  EXPECT_EQ(vertex_shaders[0].args[1], kShaders[0]);
  EXPECT_EQ(vertex_shaders[1].args[1], kShaders[1]);
  EXPECT_EQ(pixel_shaders[0].args[1], kShaders[2]);
  EXPECT_EQ(pixel_shaders[1].args[1], kShaders[3]);
  EXPECT_EQ(u32(kDevice + 11536), 0x83240400u);

  const auto textures = d3d::CallLog().records("SetTexture");
  const auto begins = d3d::CallLog().records("BeginVertices");
  const auto resolves = d3d::CallLog().records("Resolve");
  ASSERT_EQ(textures.size(), 2u);
  ASSERT_EQ(begins.size(), 2u);
  ASSERT_EQ(resolves.size(), 2u);
  // Both passes read the same source through sampler 10 and resolve into the same destination;
  // only the shader pair differs. Mask bit 33 is 43 - 10, for sampler 10.
  for (uint32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(textures[pass].args,
              (std::vector<uint64_t>{kDevice, 10, kSource, uint64_t{1} << 33}));
    EXPECT_EQ(begins[pass].args[1], 5u);
    EXPECT_EQ(begins[pass].args[2], 4u);
    EXPECT_EQ(begins[pass].args[3], 20u);
    const uint32_t v = static_cast<uint32_t>(begins[pass].args[4]);
    // Corners run clockwise from the top left, each with x, y, z, u, v. That is 20 bytes per
    // vertex, and v grows downwards while y grows upwards.
    const float quad[4][5] = {
        {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(f32(v + 4 * i), quad[i / 5][i % 5]) << i;
    EXPECT_EQ(resolves[pass].args, (std::vector<uint64_t>{kDevice, 0, 0, kDestination, 0, 0, 0, 0,
                                                          d3d::float_bits(1.0), 0, 0}));
  }

  // Without vertex room the first pass ends the filter before its resolve.
  d3d::CallLog().clear();
  d3d::device_record(base, kDevice).command_reset = 0;
  run();
  EXPECT_TRUE(d3d::CallLog().records("Resolve").empty());
}

}  // namespace
}  // namespace velra::test
