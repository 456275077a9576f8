// The orientation target: the rotation from the craft's published orientation
// to the requested angles, the short way round, scaled by the gain and passed
// through the length limit into the racer's command.
#include <cmath>

#include "core/engine/shader_state.h"
#include "racer_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;
using engine::Vec4;

constexpr uint32_t kIndex = 3;
constexpr float kGain = 2.5f;
constexpr float kLimitValue = 0.875f;

class RacerOrientationTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    place_sine_cosine_constants(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823E9438, kLimitValue);
    put_f32(0x8228B9B0, kGain);
    put_f32(0x82063DE0, 1.0f);  // length a turn over the limit is cut to
    // Neighbouring commands must stay as they are.
    for (uint32_t a = kCraftCommands; a < kCraftCommands + 4 * 96; a += 4) put_u32(a, 0xA5A5A5A5);
  }
  void current(const Vec4& q) { engine::store_vec4(base, rig_address(kIndex) + 416, q); }
  // The stored turn input of the racer.
  Vec4 target(float x, float y, float z) {
    ctx.r3 = kIndex;
    engine::set_vreg(ctx, 1, {x, y, z, 9.0f});
    sub_826384F0(ctx, base);
    return engine::load_vec4(base, kCraftCommands + 96 * kIndex + 80);
  }
  // A limit no turn here reaches, for the arithmetic checks.
  void no_limit() { put_f32(0x823E9438, 100.0f); }
  static Vec4 yaw(double angle) {
    return {0.0f, static_cast<float>(std::sin(angle / 2)), 0.0f,
            static_cast<float>(std::cos(angle / 2))};
  }
};

TEST_F(RacerOrientationTest, StoresTheLimitedTurnInTheRacersCommandOnly) {
  current(yaw(0.0));
  // 2.5 sin 0.3 = 0.739 is within the limit of 0.875 and stays.
  Vec4 turn = target(0.0f, 0.6f, 0.0f);
  EXPECT_NEAR(turn[1], kGain * std::sin(0.3), 2e-6);
  // 2.5 sin 0.5 = 1.199 is over it and is cut to length 1.
  turn = target(0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(turn[1], 1.0f, 2e-6);
  EXPECT_EQ(turn[0], 0.0f);
  EXPECT_EQ(turn[2], 0.0f);
  EXPECT_EQ(turn[3], 0.0f);
  for (uint32_t a = kCraftCommands; a < kCraftCommands + 4 * 96; a += 4) {
    if (a >= kCraftCommands + 96 * kIndex + 80 && a < kCraftCommands + 96 * kIndex + 96) continue;
    EXPECT_EQ(guest::load_u32(base, a), 0xA5A5A5A5u) << std::hex << a;
  }
}

TEST_F(RacerOrientationTest, TurnIsTheRotationFromTheCurrentOrientationTimesTheGain) {
  struct Case {
    double current_yaw;
    float x, y, z;
    Vec4 expected;  // within the limit
  };
  const double h = std::sin(0.25);
  const Case cases[] = {
      // Upright craft, turn of 0.5 about y.
      {0.0, 0.0f, 0.5f, 0.0f, {0.0f, static_cast<float>(kGain * h), 0.0f, 0.0f}},
      // Already facing the request: no turn.
      {0.5, 0.0f, 0.5f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
      // Facing 0.5 about y, asked for 0: the same turn back.
      {0.5, 0.0f, 0.0f, 0.0f, {0.0f, static_cast<float>(-kGain * h), 0.0f, 0.0f}},
      // Facing 3 about y, asked for -3: 0.283 forward through the half turn,
      // not 6 back.
      {3.0,
       0.0f,
       -3.0f,
       0.0f,
       {0.0f, static_cast<float>(kGain * std::sin((2 * kPi - 6.0) / 2)), 0.0f, 0.0f}},
  };
  no_limit();
  for (const Case& t : cases) {
    current(yaw(t.current_yaw));
    const Vec4 turn = target(t.x, t.y, t.z);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(turn[i], t.expected[i], 2e-6) << t.current_yaw << " lane " << i;
  }
}

TEST_F(RacerOrientationTest, TiltsAboutXAndZFollowTheCraftsAxisOrder) {
  // From upright, the request's own quaternion qy * qx * qz is the rotation.
  current(yaw(0.0));
  no_limit();
  const double x = 0.5, y = 0.3, z = 0.2;
  const Vec4 turn = target(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  const double sa = std::sin(x / 2), ca = std::cos(x / 2), sb = std::sin(y / 2),
               cb = std::cos(y / 2), sc = std::sin(z / 2), cc = std::cos(z / 2);
  EXPECT_NEAR(turn[0], kGain * (sa * cb * cc + ca * sb * sc), 4e-6);
  EXPECT_NEAR(turn[1], kGain * (ca * sb * cc - sa * cb * sc), 4e-6);
  EXPECT_NEAR(turn[2], kGain * (ca * cb * sc - sa * sb * cc), 4e-6);
  EXPECT_EQ(turn[3], 0.0f);
}

}  // namespace
}  // namespace velra::test
