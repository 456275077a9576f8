// The weight and tap stages of the separable filter: the Gaussian sum that
// starts from the image's zero constant, the two-register forms of six and
// eight weights, the straight write of four, the mode's shaders, the clamped
// sampler and the tap multiplier table.
#include <cmath>

#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Drives the weight stage and the whole filter pass with chosen constants, then reads the results
// from the device's constant registers, its dirty bits and the call log. SetUp plants the
// constants, the settings and a shader table; weights() writes the mode and runs the stage, and
// expected() works out the same numbers independently. The planted values differ from one another,
// so a wrong source word or table entry shows up as a wrong result.
class FilterStageWeightsTest : public FilterPassTest {
 protected:
  static constexpr uint32_t kA = 0x823E9434;
  static constexpr uint32_t kG = 0x821CE398;
  static constexpr uint32_t kH = 0x821CE4A4;
  void SetUp() override {
    FilterPassTest::SetUp();
    put_f32(kG, -0.5f);
    put_f32(kH, 2.0f);
    put_f32(fp::kBlurFilterSettings + 4, 3.0f);
    put_f32(fp::kBlurFilterSettings + 8, 1.0f);
    // The shader table already made: row r {vertex, first, second}.
    for (uint32_t i = 0; i < 9; ++i) put_u32(0x83984A90 + 4 * i, 0x83250000 + 0x100 * i);
  }
  // Runs the stage for one mode. A pixel value of 0 leaves the mode's own pixel shader in use;
  // another value is bound in its place.
  void weights(uint32_t mode, uint32_t pixel = 0) {
    put_u32(fp::kBlurFilterSettings, mode);
    ctx.r3 = 0;
    ctx.r4 = pixel;
    sub_8253F488(ctx, base);
  }
  // The normalised weights as the stage computes them, with sum start a.
  std::vector<float> expected(uint32_t n, float a) {
    const float g = -0.5f, h = 2.0f, s = 3.0f, b = 1.0f;
    std::vector<float> w;
    float sum = a;
    for (uint32_t i = 0; i < n; ++i) {
      // With these constants t is 2i + 1 and the weight is exp(-t * t / 6): about 0.846 for i = 0
      // and 0.223 for i = 1.
      const float t = guest::fma(float(i), h, b);
      const float u = t / s;
      w.push_back(std::exp(g * t * u));
      sum += w.back();
    }
    // Dividing by twice the sum makes the weights add up to one half when a is 0; a larger a makes
    // them all smaller.
    const float scale = b / (sum * h);
    for (float& x : w) x *= scale;
    return w;
  }
  // The dirty word has one bit per four registers, counted down from the top: c24-c27 is bit 57
  // and c28-c31 is bit 56.
  uint64_t pixel_dirty() { return u64(kDevice + 8); }
};

TEST_F(FilterStageWeightsTest, TheSumStartsFromTheZeroConstant) {
  // A zero constant that is not zero separates a sum started from the image word from one started
  // from a literal 0.
  put_f32(kA, 0.25f);
  weights(0);
  const auto w = expected(8, 0.25f);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(pixel_constant(27 + i / 4, i % 4), w[i]) << i;
}

TEST_F(FilterStageWeightsTest, SixWeightsEndC28WithTheZeroConstantTwice) {
  put_f32(kA, 0.25f);
  weights(4);
  const auto w = expected(6, 0.25f);
  ASSERT_EQ(count("SetPixelShaderConstantF"), 1u);
  const auto set = calls("SetPixelShaderConstantF")[0];
  EXPECT_EQ(set.args[1], 27u);
  EXPECT_EQ(set.args[3], 2u);
  EXPECT_EQ(set.args[4], 0x0300000000000000u) << "groups of c24-c31";
  for (uint32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pixel_constant(27 + i / 4, i % 4), w[i]) << i;
  EXPECT_EQ(pixel_constant(28, 2), 0.25f);
  EXPECT_EQ(pixel_constant(28, 3), 0.25f);
  // Mode 4: row 1's vertex shader and its second pixel shader.
  EXPECT_EQ(calls("SetVertexShader").back().args[1], 0x83250300u);
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83250500u);
}

TEST_F(FilterStageWeightsTest, FourWeightsGoStraightIntoC27WithBit57) {
  // The marker in c28 reveals a write that goes past the single register four weights need.
  put_f32(kDevice + 5888 + 16 * 28, 42.0f);
  weights(2);
  EXPECT_EQ(count("SetPixelShaderConstantF"), 0u);
  const auto w = expected(4, 0.0f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pixel_constant(27, i), w[i]) << i;
  EXPECT_EQ(pixel_constant(28, 0), 42.0f) << "c28 untouched";
  EXPECT_EQ(pixel_dirty() & (uint64_t{1} << 57), uint64_t{1} << 57);
  EXPECT_EQ(pixel_dirty() & (uint64_t{1} << 56), 0u);
  EXPECT_EQ(calls("SetVertexShader").back().args[1], 0x83250000u) << "row 0";
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83250100u) << "row 0, first";
}

TEST_F(FilterStageWeightsTest, AnOverrideReplacesThePixelShaderOfEveryModeButNoneAboveFive) {
  for (uint32_t mode = 0; mode < 6; ++mode) {
    SCOPED_TRACE(mode);
    put_u32(0x83DC5D40 + 2544, 0);  // cache: nothing bound
    weights(mode, 0x83260000);
    EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83260000u);
  }
  d3d::CallLog().clear();
  // Both cached shader words are emptied, so the missing calls below come from the mode and not
  // from a shader that is already bound.
  put_u32(0x83DC5D40 + 2540, 0);
  put_u32(0x83DC5D40 + 2544, 0);
  weights(6, 0x83260000);
  EXPECT_EQ(count("SetPixelShader"), 0u);
  EXPECT_EQ(count("SetVertexShader"), 0u);
  EXPECT_EQ(count("SetPixelShaderConstantF"), 0u);
  EXPECT_EQ(count("SetMagFilter"), 1u) << "the states are still set";
}

TEST_F(FilterStageWeightsTest, SamplerZeroIsClampedAndLinear) {
  // With tracking on, the context lists its sampler changes, which lets the test check their order
  // as well as the final state.
  context().tracking = 1;
  context().sampler_change_count = 0;
  weights(1);
  const uint32_t word0 = u32(d3d::fetch_constant_word0(kDevice, 0));
  EXPECT_EQ((word0 >> 10) & 7, 2u);
  EXPECT_EQ((word0 >> 13) & 7, 2u);
  ASSERT_EQ(uint32_t{context().sampler_change_count}, 4u);
  const uint32_t types[4] = {1, 2, 5, 6};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(uint32_t{context().sampler_changes[i][1]}, types[i]);
  EXPECT_EQ(calls("SetMagFilter").back().args[2], 1u);
}

TEST_F(FilterStageWeightsTest, TapOneUsesItsOwnMultiplierAndTheFilterPassEndsClamped) {
  put_f32(0x82200274, 3.0f);
  put_f32(0x821CE034, 5.0f);
  put_f32(0x823EBB40, 7.0f);
  put_f32(0x821CE354, 4.0f);
  put_u32(fp::kBlurFilterSettings, 2);
  const uint32_t source = texture(0, 64, 32), destination = texture(1, 64, 32);
  ctx.r3 = source;
  ctx.r4 = destination;
  ctx.r5 = 0x83270000;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_8253F238(ctx, base);
  // Both textures are 32 high, so one texel is 1/32 and the four planted multipliers give 3/32,
  // 5/32, 7/32 and 4/32. Swapped table words would therefore land in the wrong register.
  const float step = 1.0f / 32.0f;
  EXPECT_EQ(vertex_constant(200, 1), -step);
  EXPECT_EQ(vertex_constant(201, 1), 3.0f * step);
  EXPECT_EQ(vertex_constant(202, 1), 5.0f * step);
  EXPECT_EQ(vertex_constant(203, 1), 7.0f * step);
  EXPECT_EQ(pixel_constant(26, 1), 4.0f * step);
  const uint32_t word0 = u32(d3d::fetch_constant_word0(kDevice, 0));
  EXPECT_EQ((word0 >> 10) & 7, 2u);
  EXPECT_EQ((word0 >> 13) & 7, 2u);
}

}  // namespace
}  // namespace velra::test
