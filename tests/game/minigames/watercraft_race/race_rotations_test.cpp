// The rotation matrix of a rotation triple: the builders' identity, a yaw
// alone, and the order roll, pitch, yaw for row vectors.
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

}  // namespace
}  // namespace velra::test
