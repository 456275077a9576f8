// The platform normal the character motion layer asks for: three points
// around the centre lifted onto the tilted floor, their plane's unit normal,
// and the zero vector for points in a line.
#include <cmath>

#include "contest_calls_fixture.h"
#include "minigames/pushing_contests/push_contest.h"

namespace velra::test {
namespace {

using namespace velra::game::push_contest;

constexpr uint32_t kResult = 0x83E00000;

class PushContestSurfaceTest : public ContestCallsTest {
 protected:
  void SetUp() override {
    ContestCallsTest::SetUp();
    put_f32(kConstOne, 1.0f);
    contest_state(base).platform_centre = {3.0f, 1.5f, -2.0f, 0.0f};
    put_bytes(kResult, std::vector<uint8_t>(16, 0xAA).data(), 16);
  }
  // A floor rising by slope_x per unit of x and slope_z per unit of z from
  // the centre: the platform's height is tan(tilt_x) dx - tan(tilt_z) dz.
  void floor(float slope_x, float slope_z) {
    contest_state(base).tilt_x = std::atan(slope_x);
    contest_state(base).tilt_z = -std::atan(slope_z);
  }
  std::array<float, 4> normal(float q) {
    put_f32(0x8228B9B0, q);
    ctx.r3 = kResult;
    ctx.r4 = kPushContestState;
    sub_8269F0A8(ctx, base);
    return {f32(kResult), f32(kResult + 4), f32(kResult + 8), f32(kResult + 12)};
  }
};

TEST_F(PushContestSurfaceTest, LevelPlatformPointsUpBelowHalfAndDownAboveIt) {
  floor(0.0f, 0.0f);
  EXPECT_EQ(normal(0.25f), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(normal(0.75f), (std::array<float, 4>{0.0f, -1.0f, 0.0f, 0.0f}));
}

TEST_F(PushContestSurfaceTest, TiltedFloorGivesThePlaneNormalFromPointsSampledInOrder) {
  floor(-0.75f, 0.5f);
  const auto n = normal(0.25f);
  // (1 - 2Q)(-slope_x, 1, -slope_z), unit length.
  const float len = std::sqrt(0.75f * 0.75f + 1.0f + 0.25f);
  EXPECT_NEAR(n[0], 0.75f / len, 1e-6);
  EXPECT_NEAR(n[1], 1.0f / len, 1e-6);
  EXPECT_NEAR(n[2], -0.5f / len, 1e-6);
  EXPECT_EQ(n[3], 0.0f);
}

TEST_F(PushContestSurfaceTest, PointsInALineGiveTheZeroVector) {
  floor(0.0f, 0.0f);
  // Q = 0.5 puts the third point on the line of the first two.
  EXPECT_EQ(normal(0.5f), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace velra::test
