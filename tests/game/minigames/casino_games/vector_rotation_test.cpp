// Four-lane sine and cosine and the Euler-angle rotation matrix.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs the guest sine/cosine routine and two matrix builders on angles held in guest registers,
// then reads their results back as floats from guest memory. Lane i of v1 gives the sine and
// cosine at +4 * i of their output vectors, while the matrix routine takes x, y and z from the
// same register as angles. The series constants must be in guest memory before a routine runs, so
// the set-up places them and the rounding test then overwrites them with its own.
constexpr uint32_t kSines = 0x83400000, kCosines = 0x83400010, kMatrix = 0x83400100;

class VectorRotationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_sine_cosine_constants(base);
  }
  void set_v1(float x, float y, float z, float w) {
    const float lanes[4] = {x, y, z, w};
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, lanes[i]);
  }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }
  void sine_cosine(float a, float b, float c, float d) {
    set_v1(a, b, c, d);
    ctx.r3 = kSines;
    ctx.r4 = kCosines;
    sub_8243FEC0(ctx, base);
  }
  void rotation(float x, float y, float z, float w) {
    set_v1(x, y, z, w);
    ctx.r3 = kMatrix;
    sub_82440050(ctx, base);
  }
};

TEST_F(VectorRotationTest, SineAndCosineOfFourAngles) {
  sine_cosine(0.0f, 1.0f, -1.0f, 100.0f);  // 100 lies many periods out
  const double angles[4] = {0.0, 1.0, -1.0, 100.0};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(f32(kSines + 4 * i), std::sin(angles[i]), 2e-5) << i;
    EXPECT_NEAR(f32(kCosines + 4 * i), std::cos(angles[i]), 2e-5) << i;
  }
  EXPECT_EQ(f32(kSines), 0.0f);
  EXPECT_EQ(f32(kCosines), 1.0f);
  EXPECT_EQ(f32(kSines + 8), -f32(kSines + 4)) << "negating an angle negates its sine exactly";
  EXPECT_EQ(f32(kCosines + 8), f32(kCosines + 4));
}

// The reduction rounds the period count half to even and reads only the
// coefficient places: with period 4 and S1 = C1 = 1 (every other coefficient
// 0, the unused first elements 1000), sine = u + u^3 and cosine = 1 + u^2.
TEST_F(VectorRotationTest, ReductionRoundsHalvesToEven) {
  // The period and its reciprocal have to agree: 10 x 0.25 = 2.5 periods rounds to 2, leaving u =
  // 10 - 2 x 4 = 2. Rounding halves away from zero would give 3 and u = -2, which flips the sine.
  put_f32(0x82050334, 4.0f);
  put_f32(0x8205033C, 0.25f);
  for (uint32_t n = 0; n < 12; ++n) {
    put_f32(0x820502A0 + 4 * n, n == 0 ? 1000.0f : n == 1 ? 1.0f : 0.0f);
    put_f32(0x820502D0 + 4 * n, n == 0 ? 1000.0f : n == 1 ? 1.0f : 0.0f);
  }
  // Counts 2.5, -2.5, 1.5 and 0.5 round to 2, -2, 2 and 0: u = 2, -2, -2, 2.
  sine_cosine(10.0f, -10.0f, 6.0f, 2.0f);
  // With u = 2 the sine is 2 + 8 = 10 and the cosine 1 + 4 = 5; u = -2 changes only the sine's
  // sign.
  const float sines[4] = {10.0f, -10.0f, -10.0f, 10.0f};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f32(kSines + 4 * i), sines[i]) << i;
    EXPECT_EQ(f32(kCosines + 4 * i), 5.0f) << i;
  }
}

TEST_F(VectorRotationTest, EulerMatrixIgnoresW) {
  rotation(0.3f, -1.1f, 0.7f, 0.0f);
  const auto first = bytes(kMatrix, 64);
  // A NaN spreads through arithmetic, so even a product of w with zero would show. Comparing bytes
  // also catches a changed sign of zero.
  for (const float w : {2.5f, -1e30f, std::nanf("")}) {
    rotation(0.3f, -1.1f, 0.7f, w);
    EXPECT_EQ(bytes(kMatrix, 64), first) << w;
  }
}

// Row-vector matrices: Rz(z) x Rx(x) x Ry(y) (roll, then pitch, then yaw).
TEST_F(VectorRotationTest, EulerMatrixIsRollPitchYaw) {
  rotation(0.0f, 0.0f, 0.0f, 5.0f);
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 4; ++c)
      EXPECT_EQ(f32(kMatrix + 16 * r + 4 * c), r == c ? 1.0f : 0.0f) << r << c;

  const double x = 0.3, y = -1.1, z = 0.7;
  rotation(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 9.0f);
  const double rx[3][3] = {
      {1, 0, 0}, {0, std::cos(x), std::sin(x)}, {0, -std::sin(x), std::cos(x)}};
  const double ry[3][3] = {
      {std::cos(y), 0, -std::sin(y)}, {0, 1, 0}, {std::sin(y), 0, std::cos(y)}};
  const double rz[3][3] = {
      {std::cos(z), std::sin(z), 0}, {-std::sin(z), std::cos(z), 0}, {0, 0, 1}};
  // A row vector meets the leftmost matrix first, so roll is multiplied by pitch before yaw is
  // applied; another order gives a different matrix for these three non-zero angles.
  double zx[3][3] = {}, m[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) zx[i][j] += rz[i][k] * rx[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += zx[i][k] * ry[k][j];
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t c = 0; c < 3; ++c)
      EXPECT_NEAR(f32(kMatrix + 16 * r + 4 * c), m[r][c], 1e-5) << r << c;
    // The fourth column and the fourth row stay zero up to the corner, so the matrix turns without
    // moving.
    EXPECT_EQ(f32(kMatrix + 16 * r + 12), 0.0f);
    EXPECT_EQ(f32(kMatrix + 48 + 4 * r), 0.0f);
  }
  EXPECT_EQ(f32(kMatrix + 60), 1.0f);
}

TEST_F(VectorRotationTest, ThreeAngleHelperUsesTheEulerMatrix) {
  put_f32(0x823E9434, 0.0f);
  ctx.r3 = kMatrix;
  ctx.f1 = 0.0;
  // Only f2 is non-zero, which ties the second argument to the turn about Y.
  ctx.f2 = kPi / 2;
  ctx.f3 = 0.0;
  sub_82754938(ctx, base);
  EXPECT_EQ(ctx.r3, kMatrix);
  // Rotation about Y by 90 degrees: rows (0, 0, -1), (0, 1, 0), (1, 0, 0).
  const float expected[12] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_NEAR(f32(kMatrix + 4 * i), expected[i], 1e-6) << i;
}

}  // namespace
}  // namespace velra::test
