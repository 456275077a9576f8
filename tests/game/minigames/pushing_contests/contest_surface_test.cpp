// The platform normal the character motion layer asks for: three points
// around the centre lifted by the platform's height query, their plane's
// unit normal, and the zero vector for points in a line.
#include <cmath>

#include "contest_calls_fixture.h"
#include "minigames/pushing_contests/push_contest.h"

namespace velra::test {
namespace {

using namespace velra::game::push_contest;

constexpr uint32_t kHeightQuery = 0x8269C220;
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
  // the centre.
  void floor(float slope_x, float slope_z) {
    answer = [=](uint32_t address, PPCContext& c, uint8_t*) {
      if (address != kHeightQuery) return;
      c.f1 = slope_x * (guest::v128_element(c.v[1], 0) - 3.0f) +
             slope_z * (guest::v128_element(c.v[1], 2) + 2.0f);
    };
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
  // One unit along z, one along x, then the diagonal at Q; each asked of the
  // contest record at the centre's height.
  const auto queries = calls_to(kHeightQuery);
  ASSERT_EQ(queries.size(), 3u);
  const float expected[3][3] = {{3.0f, 1.5f, -1.0f}, {4.0f, 1.5f, -2.0f}, {3.25f, 1.5f, -1.75f}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(queries[i].r3, kPushContestState);
    EXPECT_EQ(queries[i].v1[0], expected[i][0]) << i;
    EXPECT_EQ(queries[i].v1[1], expected[i][1]) << i;
    EXPECT_EQ(queries[i].v1[2], expected[i][2]) << i;
  }
}

TEST_F(PushContestSurfaceTest, PointsInALineGiveTheZeroVector) {
  floor(0.0f, 0.0f);
  // Q = 0.5 puts the third point on the line of the first two.
  EXPECT_EQ(normal(0.5f), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace velra::test
