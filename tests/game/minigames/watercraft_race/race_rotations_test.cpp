// The rotation matrix of a rotation triple: the builders' identity, a yaw
// alone, and the order roll, pitch, yaw for row vectors. The orientation
// angles of a matrix: the round trip through the builders, the heading kept
// continuous, the near-vertical rows, the clamped arc cosine domain and the
// wrap into one period.
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kOut = 0x82C50000;
constexpr uint32_t kYaw = 0x82C50100;
constexpr float kQuarter = static_cast<float>(kPi / 2);

class RotationMatrixTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // the builders' off-axis value
  }
  engine::Mat4 rotation(const engine::Vec4& angles) {
    ctx.r3 = kOut;
    engine::set_vreg(ctx, 1, angles);
    sub_82644E68(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
    return engine::load_mat4(base, kOut);
  }
  // Row vector v through m, over x, y, z.
  static engine::Vec4 turn(const engine::Vec4& v, const engine::Mat4& m) {
    engine::Vec4 out{};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) out[j] += v[i] * m.m[i][j];
    return out;
  }
  static void expect_near(const engine::Vec4& v, const engine::Vec4& e) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], e[i], 1e-6f) << i;
  }
};

TEST_F(RotationMatrixTest, ZeroAnglesGiveTheIdentityAndAYawAloneItsOwnMatrix) {
  const engine::Mat4 m = rotation({0.0f, 0.0f, 0.0f, 7.0f});  // w is not read
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << i << j;
  ctx.r3 = kYaw;
  ctx.f1 = 0.75;
  sub_82417A58(ctx, base);
  rotation({0.0f, 0.75f, 0.0f, 0.0f});
  EXPECT_EQ(bytes(kOut, 64), bytes(kYaw, 64));
}

TEST_F(RotationMatrixTest, RollTurnsFirstThenPitchThenYaw) {
  // Pitch and yaw a quarter turn each: the forward axis is pitched down to
  // -y, which the yaw keeps; yaw first would give +x.
  expect_near(turn({0, 0, 1, 0}, rotation({kQuarter, kQuarter, 0.0f, 0.0f})), {0, -1, 0, 0});
  // Roll and pitch: x rolled to y, then pitched to z; pitch first would
  // give y.
  expect_near(turn({1, 0, 0, 0}, rotation({kQuarter, 0.0f, kQuarter, 0.0f})), {0, 0, 1, 0});
  // Roll and yaw: x rolled to y, which the yaw keeps; yaw first would give
  // -z rolled to -z.
  expect_near(turn({1, 0, 0, 0}, rotation({0.0f, kQuarter, kQuarter, 0.0f})), {0, 1, 0, 0});
}

// Orientation angles with image constants the test chooses: vertical at
// |row 2 . y| >= 0.999, heading differences reduced by a full turn, a jump of
// a quarter turn or more turned round, the side direction a quarter turn on,
// the fixed pitch 1.25 (not a quarter turn, so it cannot come from the matrix)
// and the wrap period 2 pi.
class OrientationAnglesTest : public RotationMatrixTest {
 protected:
  void SetUp() override {
    RotationMatrixTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820B3F24, 0.999f);
    put_f32(0x823EBED0, -0.999f);
    put_f32(0x82064320, static_cast<float>(kPi));
    put_f32(0x821E0854, static_cast<float>(2 * kPi));
    put_f32(0x823EB8E8, static_cast<float>(-kPi));
    put_f32(0x823EBECC, kQuarter);
    put_f32(0x8228B9B0, -1.0f);
    put_f64(0x823EB878, -1.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x8228B9A4, kQuarter);
    put_f32(0x823EB9B8, 1.25f);
    put_f32(0x8205033C, static_cast<float>(1 / (2 * kPi)));
    put_f32(0x82050334, static_cast<float>(2 * kPi));
  }
  void put_f64(uint32_t a, double v) { guest::store_f64(base, a, v); }
  void put_rows(const engine::Vec4& r0, const engine::Vec4& r2) {
    engine::store_vec4(base, kOut, r0);
    engine::store_vec4(base, kOut + 16, {0.0f, 0.0f, 0.0f, 0.0f});  // row 1 is not read
    engine::store_vec4(base, kOut + 32, r2);
  }
  engine::Vec4 angles(float previous) {
    ctx.r3 = kOut;
    ctx.f1 = previous;
    sub_826538E0(ctx, base);
    return engine::vreg(ctx, 1);
  }
  static void expect_angles(const engine::Vec4& v, const engine::Vec4& e) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], e[i], 2e-5f) << i;
  }
};

TEST_F(OrientationAnglesTest, AnglesOfABuiltRotationComeBack) {
  // Pitch positive is nose down, as the builders turn the forward axis.
  const engine::Vec4 cases[] = {
      {0.3f, 0.5f, 0.2f, 0.0f}, {-0.4f, -2.5f, -0.7f, 0.0f}, {1.0f, 3.0f, 1.2f, 0.0f}};
  for (const engine::Vec4& a : cases) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    rotation(a);
    expect_angles(angles(a[1] - 0.1f), a);
  }
}

TEST_F(OrientationAnglesTest, AHeadingJumpIsTurnedRoundAndWrapped) {
  // Built from (0.3, 0.5, 0.2): against a previous heading 2.5 the reading
  // 0.5 jumps by 2, so the heading becomes 0.5 + pi, wrapped to 0.5 - pi, and
  // pitch and bank are read from the far side: pi - 0.3 and -(pi - 0.2).
  // Against 0.5 + 2 pi - 0.1 the difference loses a full turn and is small.
  rotation({0.3f, 0.5f, 0.2f, 0.0f});
  const float pi = static_cast<float>(kPi);
  expect_angles(angles(2.5f), {pi - 0.3f, 0.5f - pi, -(pi - 0.2f), 0.0f});
  expect_angles(angles(0.4f + 2 * pi), {0.3f, 0.5f, 0.2f, 0.0f});
  // A previous heading 0.5 - 2 pi + 0.1: the difference gains a full turn.
  expect_angles(angles(0.6f - 2 * pi), {0.3f, 0.5f, 0.2f, 0.0f});
}

TEST_F(OrientationAnglesTest, AVerticalRowTwoKeepsThePreviousHeadingAndTheFixedPitch) {
  // Row 0 is the side direction of the previous heading turned by 0.25 about
  // row 2. At y = 0.999 the row already counts as vertical; just inside it
  // the heading is read from the row again.
  struct Case {
    float y2, previous, pitch, bank;
  } cases[] = {
      {1.0f, 0.7f, 1.25f, -0.25f},   {-1.0f, 0.7f, -1.25f, 0.25f},
      {1.0f, 4.0f, 1.25f, -0.25f},  // the kept heading is wrapped as well
      {0.999f, 0.7f, 1.25f, -0.25f}, {-0.999f, 0.7f, -1.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y2 << " " << c.previous);
    const double side = c.previous + kPi / 2;
    const double b = 0.25;
    const float r0x =
        static_cast<float>(std::cos(b) * std::sin(side) + std::sin(b) * std::sin(c.previous));
    const float r0z =
        static_cast<float>(std::cos(b) * std::cos(side) + std::sin(b) * std::cos(c.previous));
    const float rest = std::sqrt(1.0f - c.y2 * c.y2);
    // What is left of row 2 off the vertical points away from the previous
    // heading, so a reading of it would differ.
    put_rows({r0x, 0.0f, r0z, 0.0f}, {rest, c.y2, 0.0f, 0.0f});
    const engine::Vec4 v = angles(c.previous);
    EXPECT_EQ(v[0], c.pitch);
    const float wrapped = c.previous > 3.5f ? c.previous - static_cast<float>(2 * kPi) : c.previous;
    EXPECT_NEAR(v[1], wrapped, 1e-6f);
    EXPECT_NEAR(v[2], c.bank, 2e-5f);
    EXPECT_EQ(v[3], 0.0f);
  }
  // Just inside the band: the heading comes from row 2 (pi/2 here).
  put_rows({0.0f, 0.0f, -1.0f, 0.0f}, {std::sqrt(1.0f - 0.998f * 0.998f), 0.998f, 0.0f, 0.0f});
  EXPECT_NEAR(angles(1.5f)[1], kQuarter, 1e-6f);
}

TEST_F(OrientationAnglesTest, DotProductsOutsideTheArcCosineDomainTakeTheImageBounds) {
  // Bounds cos 0.1 and -cos 0.1 show that the image's values are taken: the
  // pitch dot 1.0001 gives 0.1, the bank dot -1.0001 gives pi - 0.1; without
  // the bounds both would be NaN.
  put_f64(0x823EB870, std::cos(0.1));
  put_f64(0x823EB878, -std::cos(0.1));
  put_rows({-1.0001f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0001f, 0.0f});
  expect_angles(angles(0.0f), {0.1f, 0.0f, static_cast<float>(kPi - 0.1), 0.0f});
}

}  // namespace
}  // namespace velra::test
