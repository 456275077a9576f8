// The four-lane arc cosine approximation.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Checks a polynomial arc cosine that takes four lanes in v1 and returns its result in the same
// register. The coefficients come from guest memory, so one test supplies values that can be
// followed by hand and the other a table that turns the result into a straight line.
class ArcCosineTest : public GameTest {
 protected:
  void run(const float (&x)[4], float (&out)[4]) {
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, x[i]);
    sub_8242A518(ctx, base);
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
  }
};

TEST_F(ArcCosineTest, PolynomialWithSquareRootTerm) {
  // P0 = (1, 0, 0, 0), P1 = 0, P2 = (0, 1, 0, 0.25), P3.x = 3, Q = 1.5: with
  // a = |x|, s0 = a^2, s1 = 1, s3 = 0.25 and the result
  // 1.5 - (0.25 x - (a^5 + 1)(x a - x) / sqrt(1.5 - a)).
  for (uint32_t i = 0; i < 64; i += 4) put_f32(0x82050300 + i, 0.0f);
  put_f32(0x82050300, 1.0f);
  put_f32(0x82050324, 1.0f);
  put_f32(0x8205032C, 0.25f);
  put_f32(0x82050330, 3.0f);
  for (uint32_t i = 0; i < 16; i += 4) put_f32(0x822A7660 + i, 1.5f);
  // For x = 0.5 the root is sqrt(1) and the result 1.5 - (0.125 + 1.03125 * 0.25) = 1.1171875. For
  // x = 2 the radicand is -0.5.
  const float x[4] = {0.0f, 0.5f, -0.5f, 2.0f};
  float out[4];
  run(x, out);
  EXPECT_EQ(out[0], 1.5f) << "x = 0 gives P3.x / 2";
  for (int i = 1; i < 3; ++i) {
    const double a = std::fabs(x[i]);
    const double expected =
        1.5 - (0.25 * x[i] - (a * a * a * a * a + 1) * (x[i] * a - x[i]) / std::sqrt(1.5 - a));
    EXPECT_NEAR(out[i], expected, 1e-5) << i;
  }
  EXPECT_TRUE(std::isnan(out[3])) << "beyond the limit only that lane is NaN";
  EXPECT_EQ(static_cast<uint32_t>(ctx.r11), 0x82050330u);
}

TEST_F(ArcCosineTest, LinearTableOfTheTests) {
  place_sine_cosine_constants(base);
  place_linear_arc_cosine(base);
  // The table yields pi / 2 * (1 - x), hence pi / 4 at 0.5 and not the true arc cosine pi / 3.
  const float x[4] = {1.0f, 0.0f, -1.0f, 0.5f};
  float out[4];
  run(x, out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], static_cast<float>(kPi / 2));
  EXPECT_NEAR(out[2], kPi, 1e-6);
  EXPECT_NEAR(out[3], kPi / 4, 1e-6);
}

}  // namespace
}  // namespace velra::test
