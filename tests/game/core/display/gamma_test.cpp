// The display gamma ramp and its fade.
#include <cmath>

#include "game_test.h"
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

// The ramp is three tables one after another, each 256 entries of two bytes, 1,536 bytes in all;
// entry() relies on this layout.
constexpr uint32_t kRamp = 0x834A2C28;
constexpr uint32_t kDevice = 0x83E00000;

class GammaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The tests count SetGammaRamp records from zero, so the log is emptied before each one.
    velra::platform::d3d::CallLog().clear();
    put_f32(0x82063DE0, 1.0f);           // K1, C1
    put_f32(0x822A77C4, 0.0f);           // K2
    put_f32(0x823EB940, 1.0f / 255.0f);  // K3
    put_f32(0x821CB190, 1.0f);           // K4
    put_f32(0x823EBB54, 65535.0f);       // K5
    put_u32(0x83DC4F30, kDevice);
    // The contrast components add up to 0 here, so a test that checks ramp entries has to set its
    // own contrast first.
    set_components(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  // gamma presentation/settings, contrast presentation/settings, brightness p/s
  void set_components(float gp, float gs, float cp, float cs, float bp, float bs) {
    put_f32(0x834A2C20, gp);
    put_f32(0x834A322C, gs);
    put_f32(0x834A3230, cp);
    put_f32(0x834A3240, cs);
    put_f32(0x834A3238, bp);
    put_f32(0x834A2C1C, bs);
  }
  uint16_t entry(uint32_t table, uint32_t i) { return u16(kRamp + 512 * table + 2 * i); }
  // Index 0 is gamma, 1 is contrast and 2 is brightness, the order in which set_components takes
  // them.
  float presentation(int p) { return f32(p == 0 ? 0x834A2C20 : p == 1 ? 0x834A3230 : 0x834A3238); }
};

TEST_F(GammaTest, RampFollowsGammaContrastAndBrightnessInAllThreeTables) {
  // Gamma 2 (product of the components), contrast 1 + 0, brightness 0.
  set_components(2.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f);
  sub_8258BF50(ctx, base);
  for (uint32_t i : {0u, 1u, 64u, 128u, 255u}) {
    const float x = static_cast<float>(i) * (1.0f / 255.0f);
    // The exponent is 1 / gamma. It is computed in double and rounded to float once, because the
    // entries are compared exactly: i = 64 gives x = 0.25098, p = 0.50098 and, after the cast
    // drops the fraction, 32831.
    const float p = static_cast<float>(std::pow(static_cast<double>(x), 0.5));
    const auto expected = static_cast<uint16_t>(std::min(65535.0f, p * 65535.0f));
    for (uint32_t t = 0; t < 3; ++t) EXPECT_EQ(entry(t, i), expected) << i << " table " << t;
  }
}

TEST_F(GammaTest, RampClampsBelowZeroAboveTheTopAndNaN) {
  // Brightness counts in steps of 1/255, so -127.5 is -0.5. Entry 100 becomes 0.392 - 0.5, below
  // zero, and entry 255 becomes 0.5, which is 32767 give or take rounding.
  set_components(1.0f, 1.0f, 0.5f, 0.5f, -127.5f, 0.0f);  // shifted down by a half
  sub_8258BF50(ctx, base);
  EXPECT_EQ(entry(0, 0), 0);
  EXPECT_EQ(entry(0, 100), 0);
  EXPECT_NEAR(entry(0, 255), 32767, 1);
  set_components(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f);  // contrast 2
  sub_8258BF50(ctx, base);
  EXPECT_EQ(entry(1, 255), 65535);
  // A NaN gamma makes the whole curve NaN, which has to end as 0.
  set_components(std::nanf(""), 1.0f, 0.5f, 0.5f, 0.0f, 0.0f);
  sub_8258BF50(ctx, base);
  EXPECT_EQ(entry(2, 200), 0);
}

TEST_F(GammaTest, SettersStoreTheirComponentAndApplyTheRamp) {
  // f1, f2 and f3 carry gamma, contrast and brightness. They go to the settings words, so the
  // presentation gamma must still be 1 afterwards.
  ctx.f1 = 2.0;
  ctx.f2 = 0.25;
  ctx.f3 = 0.125;
  sub_8258BEF8(ctx, base);
  EXPECT_EQ(f32(0x834A322C), 2.0f);
  EXPECT_EQ(f32(0x834A3240), 0.25f);
  EXPECT_EQ(f32(0x834A2C1C), 0.125f);
  EXPECT_EQ(presentation(0), 1.0f);
  const auto calls = velra::platform::d3d::CallLog().records("SetGammaRamp");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], kDevice);
  EXPECT_EQ(calls[0].args[2], kRamp);
}

TEST_F(GammaTest, FadeInterpolatesEveryThirdStepAndEndsOnTheTargets) {
  // The three targets come first, then the steps left and the total. The fraction kept of the
  // current value is steps left / total.
  put_f32(0x834A3228, 3.0f);
  put_f32(0x834A2C18, 0.5f);
  put_f32(0x834A3234, -0.5f);
  put_u32(0x834A2C24, 6);
  put_u32(0x834A323C, 6);
  std::vector<float> firsts;
  // Six calls use up the counter and the seventh finds it at 0, which must neither change a value
  // nor send a ramp.
  for (int step = 0; step < 7; ++step) {
    sub_8258C070(ctx, base);
    firsts.push_back(presentation(0));
  }
  // Step 6: t = 1 keeps 1; step 3: t = 0.5 gives 1 x 0.5 + 3 x 0.5 = 2; step 1: targets.
  EXPECT_EQ(firsts, (std::vector<float>{1, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(presentation(1), 0.5f);
  EXPECT_EQ(presentation(2), -0.5f);
  EXPECT_EQ(u32(0x834A2C24), 0u);
  EXPECT_EQ(velra::platform::d3d::CallLog().records("SetGammaRamp").size(), 3u)
      << "steps 6, 3 and the last";
}

TEST_F(GammaTest, FadeWithoutTotalOnlyCountsDownToTheTargets) {
  put_f32(0x834A3228, 4.0f);
  put_u32(0x834A2C24, 3);
  // With a total of 0 there is no fraction to compute. Counter 3 would otherwise be an
  // interpolating step, yet gamma stays 1 until the third call puts the target 4 in place.
  put_u32(0x834A323C, 0);
  sub_8258C070(ctx, base);
  sub_8258C070(ctx, base);
  EXPECT_EQ(presentation(0), 1.0f);
  sub_8258C070(ctx, base);
  EXPECT_EQ(presentation(0), 4.0f);
  const size_t applied = velra::platform::d3d::CallLog().records("SetGammaRamp").size();
  sub_8258C070(ctx, base);  // counter 0: nothing at all
  EXPECT_EQ(velra::platform::d3d::CallLog().records("SetGammaRamp").size(), applied);
}

}  // namespace
}  // namespace velra::test
