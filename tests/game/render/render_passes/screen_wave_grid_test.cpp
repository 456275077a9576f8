// The screen wave grid: rest positions and wave heights formed each in one
// fused step, with steps chosen so that a split multiply and add would round
// differently; amplitude 0 gives the rest heights back.
#include <cmath>

#include "render/render_passes/screen_pass_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kGrid = 0x8346AE90;
constexpr uint32_t kPhase = 0x83984F2C;

class ScreenWaveGridTest : public ScreenPassTest {
 protected:
  void SetUp() override {
    ScreenPassTest::SetUp();
    put_u16(0x821E3D50, 0xFF);
    put_f32(0x823EB99C, 0.1f);  // cx
    put_f32(0x821CE554, 0.3f);  // cy
    put_f32(0x8228B9A4, 0.7f);  // kf
    put_f32(0x823EBB90, 0.3f);  // kp
    put_f32(0x82B7CCB4, 0.1f);  // amplitude
  }
  float y(uint32_t i, uint32_t j) const { return f32(kGrid + 104 * i + 8 * j + 4); }
  float x(uint32_t i, uint32_t j) const { return f32(kGrid + 104 * i + 8 * j); }
  static float rest(uint32_t i) { return -guest::fma(static_cast<float>(i), 0.3f, -1.0f); }
};

TEST_F(ScreenWaveGridTest, RestPositionsAreFusedSteps) {
  put_f32(kPhase, 5.0f);
  sub_825551E0(ctx, base);
  EXPECT_EQ(f32(kPhase), 0.0f);
  for (uint32_t i = 0; i < 9; ++i) {
    for (uint32_t j = 0; j < 13; ++j) {
      EXPECT_EQ(x(i, j), guest::fma(static_cast<float>(j), 0.1f, -1.0f)) << i << "," << j;
      EXPECT_EQ(y(i, j), rest(i)) << i << "," << j;
    }
  }
  put_f32(kPhase, 5.0f);
  sub_825551E0(ctx, base);
  EXPECT_EQ(f32(kPhase), 5.0f) << "a later call leaves the phase alone";
}

TEST_F(ScreenWaveGridTest, InnerRowsRippleWithTheSharedPhase) {
  sub_825551E0(ctx, base);
  put_f32(kPhase, 3.0f);
  sub_82555C48(ctx, base);
  const float shift = 3.0f * 0.3f;
  for (uint32_t i = 0; i < 9; ++i) {
    for (uint32_t j = 0; j < 13; ++j) {
      const float angle = guest::fma(static_cast<float>(j), 0.7f, shift);
      const float wave = static_cast<float>(std::sin(static_cast<double>(angle)));
      const float expected = (i == 0 || i == 8) ? rest(i) : guest::fma(wave, 0.1f, rest(i));
      EXPECT_EQ(y(i, j), expected) << i << "," << j;
    }
  }
  put_f32(0x82B7CCB4, 0.0f);
  sub_82555C48(ctx, base);
  for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(y(i, 5), rest(i)) << i;
}

}  // namespace
}  // namespace velra::test
