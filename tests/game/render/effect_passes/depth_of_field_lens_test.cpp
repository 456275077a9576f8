// The lens pass: its blur stages, the extra colour repeats chosen from the
// focus distance (and their cap), the lens constants and the resolve back.
#include <numbers>

#include "depth_of_field_test.h"

namespace velra::test {
namespace {

class DepthOfFieldLensTest : public DepthOfFieldTest {
 protected:
  void SetUp() override {
    DepthOfFieldTest::SetUp();
    // Projection scale P = trunc(20.5 / tan(0.5 x pi/2) x 0.5) = 10.
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE4C8, 20.5f);
    put_f32(ep::kCameraFieldOfView, static_cast<float>(std::numbers::pi / 2));
    // M = 1 x T, L = 1 x P: L^2 = 100 and the repeats are 1 x L^2 / (Fc M).
    put_f32(0x82064494, 1.0f);
    put_f32(0x8228A57C, 1.0f);
    put_f32(0x823EC7D8, 1.0f);
    put_f32(ep::kLensAperture, 1.0f);
    put_u32(ep::kLensTable, 1);
    put_u32(0x821CE5A0, 0x40A00000);  // the wide level's deviation
    put_f32(0x8228BBA8, 1000.0f);     // floor of c27.y below this focus
    put_f32(0x821CE4A4, 2000.0f);
    put_f32(0x821CB0B8, 5000.0f);
    sub_82535D00(ctx, base);
  }
  // Runs the pass at the focus distance that asks for `repeats` repeats.
  void run_for(float repeats) {
    put_f32(ep::kFocusCurrent, 100.0f / (repeats + 0.5f));
    clear_calls();
    sub_82536C60(ctx, base);
  }
};

TEST_F(DepthOfFieldLensTest, ExtraColourRepeatsFollowTheCount) {
  // Four mask pairs, the colour pair and the wide pair, plus the extra ones.
  const struct {
    float repeats;
    uint32_t extra;
  } cases[] = {{16, 0}, {17, 1}, {33, 2}, {40, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeats);
    run_for(c.repeats);
    EXPECT_EQ(blurs().size(), 2 * (6 + c.extra));
  }
  EXPECT_FALSE(logged("render", "cut"));
}

TEST_F(DepthOfFieldLensTest, StagesUseTheirTexturesAndSettings) {
  run_for(33);
  const auto& r = resources();
  const uint32_t mask_shader = r.pixel_shaders[ep::kMaskBlurShader];
  const auto blurs = this->blurs();
  ASSERT_EQ(blurs.size(), 16u);
  EXPECT_EQ(blurs[0].source, uint32_t{r.full_mask});
  EXPECT_EQ(blurs[0].shader, mask_shader);
  EXPECT_EQ(blurs[7].destination, uint32_t{r.quarter_mask});
  EXPECT_EQ(blurs[7].shader, mask_shader);
  EXPECT_EQ(blurs[8].source, kFrame1) << "the colour blur starts from the frame";
  EXPECT_EQ(blurs[8].shader, u32(0x83984AAC)) << "the blur's own mode 0 pixel shader";
  EXPECT_NE(blurs[8].shader, mask_shader);
  EXPECT_EQ(blurs[9].destination, uint32_t{r.quarter_colour_a});
  EXPECT_EQ(blurs[14].destination, uint32_t{r.quarter_colour_b});
  for (const BlurCall& blur : blurs) EXPECT_EQ(blur.taps, 8u) << "mode 0 throughout";
  EXPECT_EQ(u32(ep::kBlurMode), 0u);
  EXPECT_EQ(u32(ep::kBlurDeviation), 0x40A00000u);
  EXPECT_EQ(u32(ep::kBlurSpread), u32(ep::kK1));

  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 2u + 16u) << "the mask, the blur passes and the composite";
  EXPECT_EQ(resolves[0].args[3], uint32_t{r.full_mask});
  EXPECT_EQ(resolves.back().args[3], kFrame1);
  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 6u + 16u) << "one source per blur pass";
  EXPECT_EQ(textures.back().args[1], 4u);
  EXPECT_EQ(textures.back().args[2], uint32_t{r.quarter_mask});

  const float fc = f32(ep::kFocusCurrent);
  EXPECT_EQ(pixel_constant(28)[0], fc);
  EXPECT_EQ(pixel_constant(28)[1], 100.0f) << "L^2 / M";
  EXPECT_EQ(pixel_constant(29)[1], 100.0f);
  EXPECT_EQ(pixel_constant(27)[1], 5000.0f) << "raised to the floor below 1000";
  const float u1 = (fc * fc) / (100.0f - fc), u2 = (fc * fc) / (100.0f + fc);
  EXPECT_FLOAT_EQ(pixel_constant(28)[2], fc - u2);
  EXPECT_FLOAT_EQ(pixel_constant(28)[3], fc + u1);
}

TEST_F(DepthOfFieldLensTest, LensSelectorPicksItsColumn) {
  put_u32(ep::kLensSelector, 0);
  put_u32(0x834A3910, 2);
  put_u32(ep::kLensTable + 8, 4);
  put_f32(0x8228BBA8, 0.0f);
  put_f32(0x821CE4A4, 0.0f);  // focus beyond both: no floor
  put_f32(0x822895F4, 1.0f);
  run_for(33);
  const float fc = f32(ep::kFocusCurrent);
  EXPECT_EQ(pixel_constant(29)[0], 4.0f) << "k = M x A with T the third word";
  EXPECT_FLOAT_EQ(pixel_constant(27)[1], fc - (4 * fc * fc) / (100.0f + 4 * fc));
}

TEST_F(DepthOfFieldLensTest, ExtraRepeatsAreCutAndTheCutLogged) {
  put_f32(ep::kFocusCurrent, 1e-4f);
  clear_calls();
  sub_82536C60(ctx, base);
  EXPECT_EQ(blurs().size(), 2u * (6u + 16u));
  EXPECT_TRUE(logged("render", "cut"));
}

}  // namespace
}  // namespace velra::test
