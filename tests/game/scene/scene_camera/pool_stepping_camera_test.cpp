// Camera of the pool-stepping minigame: the minigame's target and angles go
// into the second camera block, a restart also places the guide camera, and
// the zoom follows a counter only in the stepping phases.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

class PoolSteppingCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E10000;
  static constexpr uint32_t kState = 0x83952DE0;
  static constexpr float kRest = 0.5f;
  static constexpr float kNormalView = 0.75f, kOffset = 2.0f, kScale = 0.125f;
  static constexpr double kStep = 0.1;
  static constexpr float kTarget[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  static constexpr float kAngles[4] = {0.0f, 0.0f, kRest, 8.0f};  // pitch, yaw, w0, distance

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    put_f32(0x823EB8FC, kNormalView);
    put_f32(0x8228BD00, kOffset);
    put_f64(0x823EB8F0, kStep);
    put_f32(0x823EB8F8, kScale);
    // The minigame's camera points, translated: a follow view of the player
    // on the start edge with no look-ahead gives the start point at the
    // follow height (w + w0), and the placement gives elevation 0, heading
    // 0, w0 and the follow distance.
    constexpr uint32_t kStartPoint = kState + 96 + 32;
    put_f32(kStartPoint + 0, kTarget[0]);
    put_f32(kStartPoint + 8, kTarget[2]);
    put_f32(kStartPoint + 12, kTarget[3] - kRest);
    put_f32(0x823EBE80, kTarget[1]);  // follow height
    put_f32(0x82289314, kAngles[3]);  // follow distance
  }
  void update() {
    ctx.r3 = kSlot;
    sub_8242E268(ctx, base);
  }
  void expect_block(uint32_t block, float fov) {
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(block + 16 + 4 * i), kTarget[i]) << i;
      EXPECT_EQ(f32(block + 32 + 4 * i), kAngles[i]) << i;
    }
    EXPECT_EQ(f32(block + 48), fov);
    EXPECT_EQ(f32(block + 52), kRest);
    // Pitch 0, yaw 0: the orbit puts the eye at distance on the target's +z side.
    EXPECT_EQ(f32(block + 0), kTarget[0]);
    EXPECT_EQ(f32(block + 4), kTarget[1]);
    EXPECT_EQ(f32(block + 8), kTarget[2] + kAngles[3]);
  }
};

TEST_F(PoolSteppingCameraTest, FollowsTheMinigameInTheSecondBlockOnly) {
  put_u32(kSlot + 0xE28, 0);
  put_f32(kSlot + 0x10, -9.0f);
  put_u32(kSlot + 0xE34, 1);
  put_u32(kState + 0x48EC, 0);
  update();
  expect_block(kSlot + 0x40, kNormalView);
  EXPECT_EQ(f32(kSlot + 0x10), -9.0f);  // guide camera untouched
  EXPECT_EQ(u32(kSlot + 0xE34), 0u);
  put_u32(kState + 0x48EC, 7);
  update();
  EXPECT_EQ(u32(kSlot + 0xE34), 1u);  // recomputed every update
  put_u32(kState + 0x48EC, 0);
  update();
  EXPECT_EQ(u32(kSlot + 0xE34), 0u);
}

TEST_F(PoolSteppingCameraTest, RestartPlacesTheGuideCameraAndResetsTheMinigameFloats) {
  for (const uint32_t f : {0x4ABCu, 0x4AC0u, 0x4AC4u, 0x4AC8u}) put_f32(kState + f, 3.0f);
  for (const uint32_t w : {0xDF4u, 0xE3Cu, 0xE40u, 0xDF8u}) put_u32(kSlot + w, 5);
  put_u32(kSlot + 0xE30, 0);
  put_u32(kSlot + 0xE28, 1);
  put_u32(kState + 0x48EC, 1);
  update();
  for (const uint32_t f : {0x4ABCu, 0x4AC0u, 0x4AC4u, 0x4AC8u}) EXPECT_EQ(f32(kState + f), kRest);
  for (const uint32_t w : {0xDF4u, 0xE3Cu, 0xE40u, 0xDF8u}) EXPECT_EQ(u32(kSlot + w), 0u) << w;
  EXPECT_EQ(u32(kSlot + 0xE30), 1u);
  EXPECT_EQ(u32(kSlot + 0xE34), 1u);
  expect_block(kSlot, kNormalView);
  expect_block(kSlot + 0x40, kNormalView);
}

TEST_F(PoolSteppingCameraTest, ZoomOnlyWhileSteppingWithTheZoomEnabled) {
  const struct {
    uint32_t zoom_a, zoom_b, phase;
    bool zoomed;
  } cases[] = {
      {2, 0, 3, true},  {0, 2, 4, true},  {2, 2, 3, true},  {2, 0, 2, false},
      {0, 2, 5, false}, {1, 3, 3, false}, {0, 0, 4, false},
  };
  put_u32(kSlot + 0xE28, 0);
  for (const auto& c : cases) {
    const float counter = 1.0f;
    put_f32(kState + 0x4AC0, counter);
    put_u32(kState + 0x480C, c.zoom_a);
    put_u32(kState + 0x4894, c.zoom_b);
    put_u32(kState + 0x0000, c.phase);
    update();
    const float zoomed = kScale * (kOffset + counter);
    const float advanced = static_cast<float>(static_cast<double>(counter) + kStep);
    EXPECT_EQ(f32(kSlot + 0x70), c.zoomed ? zoomed : kNormalView)
        << c.zoom_a << c.zoom_b << c.phase;
    EXPECT_EQ(f32(kState + 0x4AC0), c.zoomed ? advanced : counter);
  }
  // The counter keeps growing over successive zoomed updates.
  put_u32(kState + 0x480C, 2);
  put_u32(kState + 0x0000, 4);
  put_f32(kState + 0x4AC0, 1.0f);
  update();
  update();
  const float once = static_cast<float>(1.0 + kStep);
  EXPECT_EQ(f32(kSlot + 0x70), kScale * (kOffset + once));
  EXPECT_EQ(f32(kState + 0x4AC0), static_cast<float>(static_cast<double>(once) + kStep));
}

}  // namespace
}  // namespace velra::test
