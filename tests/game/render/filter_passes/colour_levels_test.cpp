// The colour levels pass: per-channel constants from the levels block, the
// second texture's shader and sampler, and the zero-gamma stop after the
// states.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Runs the pass on a levels block whose values differ by channel, then reads the device's
// constants and the call log. The block starts with the second texture's address, followed by 20
// bytes per channel: input low and high, gamma, output low and high.
class ColourLevelsTest : public FilterPassTest {
 protected:
  static constexpr uint32_t kLevels = 0x83456760;
  void SetUp() override {
    FilterPassTest::SetUp();
    put_u32(0x83984AEC, 0x83290000);  // shaders made already
    put_u32(0x83984AF0, 0x83290100);
    put_u32(0x83984AF4, 0x83290200);
    put_u32(0x8345670C, 0x83290300);
    // The frame is resolved into this texture.
    put_u32(0x8345675C, texture(0, 64, 64));
    // Zero means no second texture, which selects the one-texture shader.
    put_u32(kLevels, 0);
    // Channel c: input c/10 .. 1, gamma c + 1, output c/4 .. 1 - c/8.
    for (uint32_t c = 0; c < 3; ++c) {
      const float in[5] = {c / 10.0f, 1.0f, c + 1.0f, c / 4.0f, 1.0f - c / 8.0f};
      for (uint32_t i = 0; i < 5; ++i) put_f32(channel(c) + 4 * i, in[i]);
    }
    put_f32(0x83456724, 0.75f);
  }
  static uint32_t channel(uint32_t c) { return kLevels + 4 + 20 * c; }
  float f(uint32_t c, uint32_t field) { return guest::load_f32(base, channel(c) + 4 * field); }
};

TEST_F(ColourLevelsTest, WritesEachChannelsRemapAndDrawsTheCopyOverTheFrame) {
  sub_82544ED8(ctx, base);
  // Each remap is stored as a low end and a range, with gamma inverted. Channel 2 gives 0.2, 0.8,
  // 1/3, 0.5 and 0.25 in constants 25 to 29.
  for (uint32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(pixel_constant(25, c), f(c, 0));
    EXPECT_EQ(pixel_constant(26, c), f(c, 1) - f(c, 0));
    EXPECT_EQ(pixel_constant(27, c), 1.0f / f(c, 2));
    EXPECT_EQ(pixel_constant(28, c), f(c, 3));
    EXPECT_EQ(pixel_constant(29, c), f(c, 4) - f(c, 3));
  }
  // The fourth lane has no channel and must be zero in every bit.
  for (uint32_t r = 25; r < 30; ++r) EXPECT_EQ(u32(kDevice + 5888 + 16 * r + 12), 0u) << r;
  EXPECT_EQ(pixel_constant(30, 0), 0.75f);
  EXPECT_EQ(pixel_constant(30, 1), 0.0f);
  ASSERT_EQ(count("Resolve"), 1u);
  EXPECT_EQ(calls("Resolve")[0].args[1], 0u);
  EXPECT_EQ(calls("Resolve")[0].args[3], u32(0x8345675C));
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83290100u) << "one-texture shader";
  EXPECT_EQ(count("SetTexture"), 1u) << "sampler 1 untouched";
  ASSERT_EQ(count("BeginVertices"), 1u);
  // The stride is 20 bytes: three position floats and two texture coordinates.
  EXPECT_EQ(calls("BeginVertices")[0].args[3], 20u);
  const uint32_t v = vertices_of(0);
  // The corners run top left, bottom left, bottom right, top right. The second texture coordinate
  // grows downwards, so y = 1 pairs with 0.
  const float expected[4][5] = {
      {-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t k = 0; k < 5; ++k)
      EXPECT_EQ(guest::load_f32(base, v + 20 * i + 4 * k), expected[i][k]) << i << "," << k;
  EXPECT_EQ(u32(kDevice + 11536), 0x83290300u) << "the quad's declaration";
  // Sampler 0: clamped, point filtered, mip filter 1.
  const uint32_t word0 = u32(d3d::fetch_constant_word0(kDevice, 0));
  // The two addressing fields, at bits 10 and 13, hold 2 for clamp.
  EXPECT_EQ((word0 >> 10) & 7, 2u);
  EXPECT_EQ((word0 >> 13) & 7, 2u);
  EXPECT_EQ((u32(d3d::fetch_constant_word0(kDevice, 0) + 12) >> 23) & 3, 1u);
  EXPECT_EQ(calls("SetMagFilter").back().args[2], 0u);
}

TEST_F(ColourLevelsTest, ASecondTextureTakesSamplerOneAndTheTwoTextureShader) {
  const uint32_t second = texture(1, 32, 32);
  put_u32(kLevels, second);
  sub_82544ED8(ctx, base);
  EXPECT_EQ(calls("SetPixelShader").back().args[1], 0x83290200u);
  ASSERT_EQ(count("SetTexture"), 2u);
  EXPECT_EQ(calls("SetTexture")[1].args[1], 1u);
  EXPECT_EQ(calls("SetTexture")[1].args[2], second);
  // Sampler 1's bit, 43 - 1 = 42.
  EXPECT_EQ(calls("SetTexture")[1].args[3], uint64_t{1} << 42);
  EXPECT_EQ(count("SetMagFilter"), 2u);
  EXPECT_EQ((u32(d3d::fetch_constant_word0(kDevice, 1) + 12) >> 23) & 3, 1u);
}

// The pass stores 1 / gamma, and a zero on a single channel is enough to stop it. The stop comes
// after the resolve, the textures and the declaration, but before the constants and the quad.
TEST_F(ColourLevelsTest, AZeroGammaOnAnyChannelStopsAfterTheStates) {
  for (uint32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    d3d::CallLog().clear();
    // A sentinel that none of the input levels equals, so a constant write would show.
    put_f32(kDevice + 5888 + 16 * 25, 99.0f);
    put_f32(channel(c) + 8, 0.0f);
    sub_82544ED8(ctx, base);
    EXPECT_EQ(count("Resolve"), 1u);
    EXPECT_EQ(count("SetTexture"), 1u);
    EXPECT_EQ(u32(kDevice + 11536), 0x83290300u) << "the declaration is still set";
    EXPECT_EQ(count("BeginVertices"), 0u);
    EXPECT_EQ(pixel_constant(25, 0), 99.0f) << "no constants";
    // Puts the channel's gamma back, so that the next round has just one zero.
    put_f32(channel(c) + 8, c + 1.0f);
  }
}

// These levels leave colours unchanged, with input and output both 0 to 1 and gamma 1, yet the
// pass takes no short cut and still draws.
TEST_F(ColourLevelsTest, IdentityLevelsStillDraw) {
  for (uint32_t c = 0; c < 3; ++c) {
    const float in[5] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (uint32_t i = 0; i < 5; ++i) put_f32(channel(c) + 4 * i, in[i]);
  }
  sub_82544ED8(ctx, base);
  EXPECT_EQ(count("BeginVertices"), 1u);
  EXPECT_EQ(pixel_constant(27, 2), 1.0f);
}

TEST_F(ColourLevelsTest, ARefusedReservationWritesNoVertices) {
  refuse_vertices();
  sub_82544ED8(ctx, base);
  EXPECT_EQ(count("Resolve"), 1u);
  // The write pointer is still at the start of the command area, so no vertex data was added.
  EXPECT_EQ(uint32_t{d3d::device_record(base, kDevice).command_write}, kCommands);
}

}  // namespace
}  // namespace velra::test
