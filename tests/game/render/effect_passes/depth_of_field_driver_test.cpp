// The frame driver's choice between the lens and the focus-band mode, and the
// focus-band pass's constants and blur.
#include "depth_of_field_test.h"

namespace velra::test {
namespace {

// Each test sets the words that steer the frame driver, runs it once through run(), and works out
// which mode ran from the recorded blurs, resolves and constants.
class DepthOfFieldDriverTest : public DepthOfFieldTest {
 protected:
  void run(uint32_t mark, uint32_t lens, uint8_t enable) {
    put_u32(kRc + 0x504, mark);
    resources().lens_request = lens;
    ep::current_params(base).enable = enable;
    clear_calls();
    sub_82537E70(ctx, base);
  }
  // Only the lens pass blurs with the mask blur shader.
  bool lens_ran() {
    const uint32_t mask_shader = resources().pixel_shaders[ep::kMaskBlurShader];
    // The shader word can be zero when no shader has been made, and a blur recorded with shader
    // zero would then match by accident.
    for (const BlurCall& call : blurs())
      if (mask_shader != 0 && call.shader == mask_shader) return true;
    return false;
  }
};

TEST_F(DepthOfFieldDriverTest, PicksTheModeByRequestAndEnable) {
  struct Case {
    uint32_t mark, lens;
    uint8_t enable;
    bool runs, lens_mode;
  } cases[] = {{0, 1, 1, false, false},
               {1, 0, 0, false, false},
               {1, 0, 1, true, false},
               {1, 1, 0, true, true},
               {1, 1, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mark << c.lens << int{c.enable});
    run(c.mark, c.lens, c.enable);
    EXPECT_EQ(!blurs().empty(), c.runs);
    EXPECT_EQ(lens_ran(), c.lens_mode);
    EXPECT_EQ(uint32_t{resources().lens_request}, c.mark == 0 ? c.lens : 0u)
        << "the lens word is cleared only by a run of the lens pass";
    const auto resolves = calls("Resolve");
    if (c.runs) {
      ASSERT_FALSE(resolves.empty());
      EXPECT_EQ(resolves.back().args[1], 0u);
      EXPECT_EQ(resolves.back().args[3], kFrame1) << "into the current frame texture";
    } else {
      EXPECT_TRUE(resolves.empty());
      EXPECT_TRUE(calls("CreateVertexShader").empty());
    }
  }
}

TEST_F(DepthOfFieldDriverTest, FocusBandConstantsAndBlur) {
  put_f32(0x821CB16C, 2.0f);
  // This is the bit pattern of 3.0f, and the deviation is later compared as a word, so the match
  // is exact.
  put_u32(0x8228BD50, 0x40400000);
  put_f32(ep::kCameraNear, 2.0f);
  put_f32(ep::kCameraFar, 10.0f);
  auto& params = ep::current_params(base);
  params.focus_depth = 1.0f;  // a
  params.values[0] = 3.0f;    // b: a - b below K0
  params.values[1] = 4.0f;    // c
  params.values[2] = 1.0f;    // d
  params.values[3] = 0.0f;    // e = K0: the far divisor is K0
  params.values[4] = 6.0f;
  params.values[5] = 7.0f;
  run(1, 0, 1);
  // The this-> is needed because the new local hides the member function of the same name, even
  // inside its own initializer.
  const auto blurs = this->blurs();
  ASSERT_EQ(blurs.size(), 2u);
  EXPECT_EQ(blurs[0].source, kFrame1);
  EXPECT_EQ(blurs[0].destination, 0x83441974u);
  EXPECT_EQ(blurs[1].destination, 0x83441460u);
  EXPECT_EQ(blurs[0].taps, 6u) << "mode 1";
  EXPECT_EQ(blurs[1].taps, 6u);
  EXPECT_EQ(u32(ep::kBlurMode), 1u);
  EXPECT_EQ(u32(ep::kBlurDeviation), 0x40400000u);
  EXPECT_EQ(pixel_constant(30), (std::vector<float>{0, 0, 5, 5}));
  // Values 4 and 5 pass through unchanged, followed by the camera's near and far distances, 2 and
  // 10.
  EXPECT_EQ(pixel_constant(29), (std::vector<float>{6, 7, 2, 10}));
  EXPECT_EQ(pixel_constant(28)[0], 2.0f / 1280.0f);
  // With near 2 and far 10, the first two components are their product, 20, and their difference,
  // 8.
  EXPECT_EQ(pixel_constant(27), (std::vector<float>{20, 8, 1, 1}));
  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 3u + 2u) << "and one source per blur pass";
  EXPECT_EQ(textures.back().args[2], kFrame1);
  EXPECT_EQ(calls("BeginVertices").size(), 1u + 2u) << "and one quad per blur pass";
}

}  // namespace
}  // namespace velra::test
