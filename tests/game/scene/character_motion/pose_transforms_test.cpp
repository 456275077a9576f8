// Raising a pose's positions and turning a whole pose about the vertical axis.
#include <cmath>
#include <numbers>

#include "game_test.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

using namespace velra::game::character_motion;

class PoseTransformTest : public GameTest {
 protected:
  static constexpr uint32_t kPose = 0x83E12000;
  // Groups: position +12, angles +24, position +36, spherical direction +48,
  // direction sum +56, other-axis direction +64, angles +72, single angle +84.
  void SetUp() override {
    GameTest::SetUp();
    const uint32_t groups[][2] = {{0, 3}, {1, 3}, {0, 3}, {2, 2}, {3, 2}, {4, 2}, {1, 3}, {5, 1}};
    for (uint32_t i = 0; i < kChannelGroups; ++i) {
      const uint32_t entry = kChannelTable + 16 * i;
      const bool used = i < std::size(groups);
      put_u32(entry, used ? 1u << i : 0);
      put_u32(entry + 8, used ? groups[i][0] : 0);
      put_u32(entry + 12, used ? groups[i][1] : 0);
    }
    put_f32(0x823EB9AC, static_cast<float>(2 * std::numbers::pi / 65536));
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    for (uint32_t i = 0; i < 63; ++i) put_f32(kPose + 4 * i, 0.0f);
    const float values[][2] = {{12, 1.0f}, {16, 5.0f}, {36, 0.0f}, {40, 2.0f},
                               {44, 1.0f}, {52, 0.3f}, {56, 0.1f}, {60, 0.2f},
                               {64, 0.4f}, {68, 0.6f}, {84, 1.1f}, {240, 9.0f}};
    for (const auto& v : values) put_f32(kPose + static_cast<uint32_t>(v[0]), v[1]);
  }
};

TEST_F(PoseTransformTest, HeightOffsetMovesEveryPositionGroupWhateverTheMask) {
  put_u32(kPose + kPoseMask, 0);
  ctx.r3 = kPose;
  ctx.f1 = 0.5f;
  sub_825128D8(ctx, base);
  EXPECT_EQ(f32(kPose + 16), 5.5f);
  EXPECT_EQ(f32(kPose + 40), 2.5f);
  EXPECT_EQ(f32(kPose + 12), 1.0f);
  EXPECT_EQ(f32(kPose + 28), 0.0f);  // the angles' second float is not a height
  EXPECT_EQ(f32(kPose + 60), 0.2f);
}

TEST_F(PoseTransformTest, TurnMovesPositionsYawsAndTheFixedRotationGroupsOnly) {
  const float t = static_cast<float>(std::numbers::pi / 8);
  const float s = std::sin(t), c = std::cos(t);
  ctx.r3 = kPose;
  ctx.r4 = 0x1000;  // an eighth of a half turn
  sub_82512A20(ctx, base);
  EXPECT_NEAR(f32(kPose + 12), c, 1e-6f);
  EXPECT_EQ(f32(kPose + 16), 5.0f);
  EXPECT_NEAR(f32(kPose + 20), -s, 1e-6f);
  EXPECT_NEAR(f32(kPose + 36), s, 1e-6f);
  EXPECT_EQ(f32(kPose + 40), 2.0f);
  EXPECT_NEAR(f32(kPose + 44), c, 1e-6f);
  EXPECT_EQ(f32(kPose + 48), 0.0f);
  EXPECT_NEAR(f32(kPose + 52), 0.3f + t, 1e-6f);
  // Directions of kinds 3 and 4 and the single angle are not turned.
  const float kept[][2] = {{56, 0.1f}, {60, 0.2f}, {64, 0.4f}, {68, 0.6f}, {84, 1.1f}, {240, 9.0f}};
  for (const auto& k : kept) EXPECT_EQ(f32(kPose + static_cast<uint32_t>(k[0])), k[1]);
  // The five rotation groups turn at their offsets, +104 to +168 holding no group.
  for (uint32_t offset : kPoseRotationGroups) {
    SCOPED_TRACE(offset);
    EXPECT_NEAR(f32(kPose + offset), 0.0f, 1e-6f);
    EXPECT_NEAR(f32(kPose + offset + 4), t, 1e-6f);
    EXPECT_NEAR(f32(kPose + offset + 8), 0.0f, 1e-6f);
  }
}

TEST_F(PoseTransformTest, TurnOfZeroNormalisesTheRotationAngles) {
  const float z = static_cast<float>(2 * std::numbers::pi) + 0.5f;
  put_f32(kPose + 104 + 8, z);
  put_f32(kPose + 24, 0.25f);
  ctx.r3 = kPose;
  ctx.r4 = 0;
  sub_82512A20(ctx, base);
  EXPECT_NEAR(f32(kPose + 112), 0.5f, 1e-5f);
  EXPECT_NEAR(f32(kPose + 24), 0.25f, 1e-6f);
  EXPECT_EQ(f32(kPose + 12), 1.0f);
  EXPECT_EQ(f32(kPose + 52), 0.3f);
}

}  // namespace
}  // namespace velra::test
