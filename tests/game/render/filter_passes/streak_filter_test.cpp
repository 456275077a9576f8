// The single-direction smear: tap offsets along the angle growing by G per
// iteration, the offset limit, the weights of its two modes, and a refused
// vertex block.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

class StreakFilterTest : public FilterPassTest {
 protected:
  void SetUp() override {
    FilterPassTest::SetUp();
    put_f32(0x83431810, 0.0f);    // angle
    put_f64(0x823EC7C8, 0.0);     // arctan argument: arctan 0 = 0
    put_f32(0x82064494, 1.0f);    // K1
    put_f32(0x82063E88, 1.0f);    // K2
    put_f32(0x821CD6DC, 512.0f);  // K3: e = 512 / (256 + 256) = 1
    put_f64(0x823EC7C0, 0.5);     // P
    put_f32(0x820021F0, 0.5f);    // W0
    put_f32(0x820BD90C, 0.25f);   // W1
    put_f32(0x821CD7A4, 3.0f);    // D
    put_f32(0x821CE354, 2.0f);    // G
    texture_ = texture(0, 256, 256);
  }
  void smear(uint32_t mode, float length = 32.0f, float brightness = 2.0f) {
    ctx.r3 = texture_;
    ctx.f1 = 99.0;  // not the angle the routine uses
    ctx.f2 = length;
    ctx.f3 = brightness;
    ctx.r7 = mode;
    sub_82542648(ctx, base);
  }
  uint32_t texture_ = 0;
};

TEST_F(StreakFilterTest, ZeroAngleStreaksAlongTheRowAndTheLimitZeroesOuterTaps) {
  smear(0);
  EXPECT_EQ(count("BeginVertices"), 3u);
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 3u);
  for (const auto& r : resolves) EXPECT_EQ(u32_arg(r, 3), texture_);
  // The third iteration: step 32 / 256 x G^2 = 0.5 a tap; taps 6 and 7 reach D.
  for (uint32_t j = 0; j < 8; ++j) {
    SCOPED_TRACE(j);
    const bool inside = j < 6;
    EXPECT_EQ(pixel_constant(15 + j, 0), inside ? 0.5f * static_cast<float>(j) : 0.0f);
    EXPECT_EQ(pixel_constant(15 + j, 1), 0.0f);
    for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(pixel_constant(23 + j, c), inside ? 1.0f : 0.0f);
    EXPECT_EQ(pixel_constant(23 + j, 3), 0.0f) << "the base weight's fourth lane";
  }
  EXPECT_EQ(u32(0x83DC99D0 + 16 * 23), guest::load_u32(base, 0x83DC99D0));
  EXPECT_EQ(f32(0x83DC99D0 + 16 * 23 + 8), 2.0f);
}

TEST_F(StreakFilterTest, FallOffModeWeightsByIterationAndDistance) {
  smear(1);
  // Iteration 2: (2 + 1) x 0.5^(4j) x b x W1 with b = 2 and e x G^2 = 4.
  EXPECT_EQ(pixel_constant(23, 0), 1.5f);
  EXPECT_EQ(pixel_constant(24, 0), 3.0f * 0.0625f * 2.0f * 0.25f);
  EXPECT_EQ(pixel_constant(30, 0), 0.0f) << "past the limit";
}

TEST_F(StreakFilterTest, AngleWordSteersTheStep) {
  put_f32(0x83431810, 1.5707964f);
  smear(0, 2.0f);
  const float step = (static_cast<float>(std::sin(1.5707964f)) / 256.0f) * 2.0f * 4.0f;
  EXPECT_FLOAT_EQ(pixel_constant(16, 1), step);
  EXPECT_LT(std::fabs(pixel_constant(16, 0)), 1e-6f);
}

TEST_F(StreakFilterTest, RefusedVerticesEndAfterTheFirstIterationsConstants) {
  refuse_vertices();
  smear(0);
  EXPECT_EQ(count("Resolve"), 0u);
  EXPECT_EQ(pixel_constant(16, 0), 0.125f) << "the first iteration's step";
}

}  // namespace
}  // namespace velra::test
