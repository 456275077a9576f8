// Angle of a distance and rotation about an axis.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs two emulated routines against formulas worked out on the host: an angle from a distance,
// and a rotation matrix from an axis and an angle. The constants are put in guest memory first,
// arguments go in through the context registers, and results come back in f1 or in memory at r3.
class AngleRoutinesTest : public GameTest {};

TEST_F(AngleRoutinesTest, AngleOfADistance) {
  put_f32(0x823E9434, 0.125f);  // below the threshold
  put_f32(0x82064494, 2.0f);    // threshold
  put_f32(0x821CE4A4, 3.0f);    // m
  put_f32(0x821CE4C8, 6.0f);    // n
  const auto angle = [&](double x) {
    ctx.f1 = x;
    sub_8242A608(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  EXPECT_EQ(angle(1.5), 0.125f);
  EXPECT_EQ(angle(-8.0), 0.125f);
  // A distance equal to the threshold already takes the main path: for x = 2, q is 6 / (3 * 2) = 1
  // and the angle is 3 * atan(1).
  for (float x : {2.0f, 4.0f}) {
    const float q = 6.0f / (3.0f * x);
    EXPECT_EQ(angle(x), 3.0f * static_cast<float>(std::atan(static_cast<double>(q)))) << x;
  }
  EXPECT_TRUE(std::isnan(angle(std::nan("")))) << "NaN takes the main path";
}

TEST_F(AngleRoutinesTest, RotationAboutAnAxis) {
  place_sine_cosine_constants(base);
  put_f32(0x82063DE0, 1.0f);
  constexpr uint32_t kOut = 0x83E31000;
  struct Case {
    float axis[3], angle;
  } cases[] = {{{0, 0, 1}, static_cast<float>(kPi / 2)},
               {{0.6f, 0, 0.8f}, 0.7f},
               {{0, 2, 0}, 0.4f}};  // not normalised: the t terms scale
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) guest::v128_set_element(ctx.v[1], i, c.axis[i]);
    // The fourth lane has no place in the expected matrix, so a routine that used it would fail
    // the comparison.
    guest::v128_set_element(ctx.v[1], 3, 5.0f);
    ctx.r3 = kOut;
    ctx.f1 = c.angle;
    sub_8242CAB0(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    // The sine and cosine the routine itself reads back.
    constexpr uint32_t kScratch = 0x83E31100;
    // Taking the sine and cosine from the guest routine instead of std::sin and std::cos lets the
    // matrix be compared for exact equality.
    ctx.r3 = kScratch;
    ctx.r4 = kScratch + 4;
    ctx.f1 = c.angle;
    sub_82417BF8(ctx, base);
    const float s = f32(kScratch), co = f32(kScratch + 4), t = 1.0f - co;
    const float x = c.axis[0], y = c.axis[1], z = c.axis[2];
    const float expected[4][4] = {{t * x * x + co, t * (x * y) + s * z, t * (z * x) - s * y, 0},
                                  {t * (x * y) - s * z, t * y * y + co, t * (y * z) + s * x, 0},
                                  {t * (z * x) + s * y, t * (y * z) - s * x, t * z * z + co, 0},
                                  {0, 0, 0, 1}};
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j)
        EXPECT_EQ(f32(kOut + 16 * i + 4 * j), expected[i][j]) << c.angle << " " << i << j;
  }
}

}  // namespace
}  // namespace velra::test
