// The separable blur: tap offsets per mode and axis, the draw's quad and
// resolve, the tracked sampler settings, and modes outside the table.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Calls the horizontal pass, sub_8253EFE8, and the vertical one, sub_8253F238, through pass() and
// reads back the constants, device calls and vertices. The mode word in the blur settings chooses
// tap count and shaders, while the spread and the texture size give the tap step. Vertex constants
// from c200 carry the tap offsets, pixel constant c26 the tap count times the step, and the
// registers from c27 the weights. Both passes share one set of shaders.
constexpr uint32_t kMultipliers[8] = {0x8228B9B0, 0x82200274, 0x821CE034, 0x823EBB40,
                                      0x823EC7D0, 0x82B497B8, 0x821CE358, 0x821CB134};

class SeparableBlurTest : public FilterPassTest {
 protected:
  void SetUp() override {
    FilterPassTest::SetUp();
    // Entry 0 is not planted here, so the tests read the multipliers back from memory instead of
    // assuming 1.5 x i.
    for (uint32_t i = 1; i < 8; ++i) put_f32(kMultipliers[i], 1.5f * float(i));
    put_f32(0x8228BD50, 8.0f);
    put_f32(0x821CD504, 6.0f);
    put_f32(0x821CE354, 4.0f);
    put_f32(0x821CE398, -0.5f);  // exponent factor
    put_f32(0x821CE4A4, 2.0f);   // tap spacing
    put_f32(fp::kBlurFilterSettings + 4, 3.0f);
    put_f32(fp::kBlurFilterSettings + 8, 0.75f);  // spread
    // Width and height differ so that a step taken from the wrong axis shows.
    source = texture(0, 320, 96);
    destination = texture(1, 320, 96);
    // Marks of registers the pass must leave alone.
    for (uint32_t reg = 200; reg < 208; ++reg) put_f32(kDevice + 1792 + 16 * reg, 99.0f);
  }
  // Sets the mode, loads the registers and calls the pass for one axis. A nonzero pixel goes in r7
  // as a shader override, which counts for nothing when the mode is outside the table.
  void pass(bool vertical, uint32_t mode, uint32_t pixel = 0) {
    put_u32(fp::kBlurFilterSettings, mode);
    ctx.r3 = source;
    ctx.r4 = destination;
    ctx.r5 = kSurface;
    ctx.r6 = 0;
    ctx.r7 = pixel;
    if (vertical) {
      sub_8253F238(ctx, base);
    } else {
      sub_8253EFE8(ctx, base);
    }
  }
  static constexpr uint32_t kSurface = 0x83270000;
  uint32_t source = 0, destination = 0;
};

TEST_F(SeparableBlurTest, SixTapsWriteC200ToC205AlongTheirAxis) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    // The horizontal round has overwritten marks, so they are set again before the vertical one.
    for (uint32_t reg = 200; reg < 208; ++reg) put_f32(kDevice + 1792 + 16 * reg, 99.0f);
    pass(vertical, 1);
    const float size = vertical ? 96.0f : 320.0f;
    // Horizontally the step is 0.75 / 320 = 0.00234375, so tap 1 with multiplier 1.5 lies at
    // 0.003515625 and c26 gets 6 x 0.00234375 = 0.0140625.
    const float step = (1.0f / size) * 0.75f;
    const uint32_t axis = vertical ? 1 : 0;
    for (uint32_t i = 0; i < 6; ++i) {
      const float m = guest::load_f32(base, kMultipliers[i]);
      EXPECT_EQ(vertex_constant(200 + i, axis), m * step) << i;
      EXPECT_EQ(vertex_constant(200 + i, 1 - axis), 0.0f);
      EXPECT_EQ(vertex_constant(200 + i, 2), 0.0f);
    }
    EXPECT_EQ(vertex_constant(206, 0), 99.0f) << "c206 not written";
    EXPECT_EQ(vertex_constant(207, 0), 99.0f) << "c207 not written";
    EXPECT_EQ(pixel_constant(26, axis), 6.0f * step);
    EXPECT_EQ(pixel_constant(26, 1 - axis), 0.0f);
    const auto set = calls("SetVertexShaderConstantF").back();
    EXPECT_EQ(set.args[1], 200u);
    EXPECT_EQ(set.args[3], 6u);
    // One mask bit covers four registers, counted from the top of 64 bits: c200 to c203 are group
    // 50, bit 13, and c204 and c205 fall in group 51, bit 12. Together that is 0x3000.
    EXPECT_EQ(set.args[4], 0x3000u);
  }
}

TEST_F(SeparableBlurTest, DrawsOneQuadAndResolvesTheSurfaceIntoTheDestination) {
  pass(false, 0);
  ASSERT_EQ(count("BeginVertices"), 1u);
  const auto begin = calls("BeginVertices")[0];
  EXPECT_EQ(begin.args[1], 13u);
  EXPECT_EQ(begin.args[2], 4u);
  EXPECT_EQ(begin.args[3], 20u);
  const uint32_t v = vertices_of(0);
  const float expected[4][5] = {
      {-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t c = 0; c < 5; ++c)
      EXPECT_EQ(guest::load_f32(base, v + 20 * i + 4 * c), expected[i][c]) << i << "," << c;
  EXPECT_EQ(uint32_t{d3d::device_record(base, kDevice).command_write},
            uint32_t{d3d::device_record(base, kDevice).inline_end});
  EXPECT_EQ(calls("SetRenderTarget")[0].args, (std::vector<uint64_t>{kDevice, 0, kSurface}));
  ASSERT_EQ(count("Resolve"), 1u);
  EXPECT_EQ(calls("Resolve")[0].args[1], 0u);
  EXPECT_EQ(calls("Resolve")[0].args[3], destination);
  EXPECT_EQ(u32(0x83456398), source);
  // Eight taps: two weight registers through the setter, summing to one.
  const auto weights = calls("SetPixelShaderConstantF");
  ASSERT_EQ(weights.size(), 1u);
  EXPECT_EQ(weights[0].args[1], 27u);
  EXPECT_EQ(weights[0].args[3], 2u);
  float sum = 0;
  for (uint32_t r = 27; r < 29; ++r)
    for (uint32_t l = 0; l < 4; ++l) sum += pixel_constant(r, l);
  // The spacing of 2.0 is part of the divisor, so the weights themselves add up to 0.5 and the
  // check doubles the sum.
  EXPECT_NEAR(sum * 2.0f, 1.0f, 1e-5f) << "weights scaled by one over (sum x spacing)";
}

TEST_F(SeparableBlurTest, FourTapsWriteTheirWeightRegisterStraightIntoTheShadow) {
  pass(false, 5);
  EXPECT_EQ(count("SetPixelShaderConstantF"), 0u);
  EXPECT_NE(pixel_constant(27, 0), 0.0f);
  EXPECT_EQ(calls("SetVertexShaderConstantF").back().args[4], 0x2000u);
  // Without the setter, the pass has to flag the change itself. c27 is in group 27 / 4 = 6, which
  // is bit 63 - 6 = 57 of the mask.
  EXPECT_EQ(u64(kDevice + 8) & 0x0200000000000000u, 0x0200000000000000u);
}

TEST_F(SeparableBlurTest, WithEightyThreeTrackedChangesOnlyTheFirstRestoreApplies) {
  // The weight stage records four sampler settings first, which brings the
  // list to 83 before the pass's own four.
  context().tracking = 1;
  // 79 + 4 = 83, and the pass's first setting fills index 83. The count stops at 84, so the
  // minification that follows is neither recorded nor applied.
  context().sampler_change_count = 79;
  pass(false, 1);
  EXPECT_EQ(uint32_t{context().sampler_change_count}, 84u);
  EXPECT_EQ(uint32_t{context().sampler_changes[83][0]}, 0u);
  EXPECT_EQ(uint32_t{context().sampler_changes[83][1]}, 5u) << "magnification recorded";
  EXPECT_EQ(count("SetMagFilter"), 2u) << "the weight stage's and the pass's first";
  EXPECT_EQ(count("SetMinFilter"), 1u) << "the pass's minification dropped";
}

TEST_F(SeparableBlurTest, ModesAboveFiveWriteNoConstantsAndBindNoShaders) {
  pass(false, 6);
  EXPECT_EQ(count("SetVertexShaderConstantF"), 0u);
  EXPECT_EQ(count("SetPixelShaderConstantF"), 0u);
  EXPECT_EQ(count("SetPixelShader"), 0u);
  EXPECT_EQ(count("BeginVertices"), 1u) << "the quad is still drawn";
  EXPECT_EQ(count("Resolve"), 1u);
  // Read as unsigned, this mode is far above five. The log is not cleared in between, so the zero
  // covers both calls.
  pass(false, 0xFFFFFFFF, 0x83260000);
  EXPECT_EQ(count("SetPixelShader"), 0u) << "not even an override";
}

TEST_F(SeparableBlurTest, ShaderSetIsMadeOnceAndTheModeChoosesShaders) {
  // Nine words, as many as the three vertex and six pixel shaders the first pass creates.
  for (uint32_t m : {0x821EE8E8u, 0x821EE698u, 0x821EE3E0u, 0x821EF0B0u, 0x821EEE00u, 0x821EEAC0u,
                     0x821EF860u, 0x821EF590u, 0x821EF2D8u})
    put_u32(m, 0x102A1100);
  pass(false, 4);
  EXPECT_EQ(count("CreateVertexShader"), 3u);
  EXPECT_EQ(count("CreatePixelShader"), 6u);
  EXPECT_EQ(calls("SetVertexShader").back().args[1], u32(0x83984A9C)) << "six taps";
  EXPECT_EQ(calls("SetPixelShader").back().args[1], u32(0x83984AA4)) << "mode 4";
  d3d::CallLog().clear();
  // The vertical pass must find the shaders made by the horizontal one.
  pass(true, 4);
  EXPECT_EQ(count("CreateVertexShader"), 0u);
  EXPECT_EQ(count("CreatePixelShader"), 0u);
}

TEST_F(SeparableBlurTest, AFailedReservationStillResolves) {
  refuse_vertices();
  pass(false, 2);
  // The mesh overlay's refused-block test expects the same of T1 and T2.
  EXPECT_EQ(count("Resolve"), 1u);
}

}  // namespace
}  // namespace velra::test
