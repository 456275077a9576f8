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
constexpr uint32_t kLimiter = 0x826321E8;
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
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != kLimiter) return;
      limited.push_back(engine::vreg(c, 1));
      thresholds.push_back(static_cast<float>(c.f1));
      engine::set_vreg(c, 1, limiter_answer);
    };
    // Neighbouring commands must stay as they are.
    for (uint32_t a = kCraftCommands; a < kCraftCommands + 4 * 96; a += 4) put_u32(a, 0xA5A5A5A5);
  }
  void current(const Vec4& q) { engine::store_vec4(base, rig_address(kIndex) + 416, q); }
  void target(float x, float y, float z) {
    limited.clear();
    ctx.r3 = kIndex;
    engine::set_vreg(ctx, 1, {x, y, z, 9.0f});
    sub_826384F0(ctx, base);
  }
  static Vec4 yaw(double angle) {
    return {0.0f, static_cast<float>(std::sin(angle / 2)), 0.0f,
            static_cast<float>(std::cos(angle / 2))};
  }

  std::vector<Vec4> limited;
  std::vector<float> thresholds;
  Vec4 limiter_answer{0.25f, -0.5f, 0.75f, 4.0f};
};

TEST_F(RacerOrientationTest, StoresTheLimitedTurnInTheRacersCommandOnly) {
  current(yaw(0.0));
  target(0.0f, 1.0f, 0.0f);
  ASSERT_EQ(limited.size(), 1u);
  EXPECT_EQ(thresholds[0], kLimitValue);
  EXPECT_EQ(engine::load_vec4(base, kCraftCommands + 96 * kIndex + 80), limiter_answer);
  for (uint32_t a = kCraftCommands; a < kCraftCommands + 4 * 96; a += 4) {
    if (a >= kCraftCommands + 96 * kIndex + 80 && a < kCraftCommands + 96 * kIndex + 96) continue;
    EXPECT_EQ(guest::load_u32(base, a), 0xA5A5A5A5u) << std::hex << a;
  }
}

TEST_F(RacerOrientationTest, TurnIsTheRotationFromTheCurrentOrientationTimesTheGain) {
  struct Case {
    double current_yaw;
    float x, y, z;
    Vec4 expected;  // before the limit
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
  for (const Case& t : cases) {
    current(yaw(t.current_yaw));
    target(t.x, t.y, t.z);
    ASSERT_EQ(limited.size(), 1u);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(limited[0][i], t.expected[i], 2e-6) << t.current_yaw << " lane " << i;
  }
}

TEST_F(RacerOrientationTest, TiltsAboutXAndZFollowTheCraftsAxisOrder) {
  // From upright, the request's own quaternion qy * qx * qz is the rotation.
  current(yaw(0.0));
  const double x = 0.5, y = 0.3, z = 0.2;
  target(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  const double sa = std::sin(x / 2), ca = std::cos(x / 2), sb = std::sin(y / 2),
               cb = std::cos(y / 2), sc = std::sin(z / 2), cc = std::cos(z / 2);
  ASSERT_EQ(limited.size(), 1u);
  EXPECT_NEAR(limited[0][0], kGain * (sa * cb * cc + ca * sb * sc), 4e-6);
  EXPECT_NEAR(limited[0][1], kGain * (ca * sb * cc - sa * cb * sc), 4e-6);
  EXPECT_NEAR(limited[0][2], kGain * (ca * cb * sc - sa * sb * cc), 4e-6);
  EXPECT_EQ(limited[0][3], 0.0f);
}

}  // namespace
}  // namespace velra::test
