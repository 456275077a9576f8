// Pair framing camera: the goal looks at the midpoint of a character and its
// partner at a fixed height, from fixed angles, the heading by the match's
// side byte; a restart asks for the goal to be copied at once.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

class PairFramingCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E60000;
  static constexpr uint32_t kPositions = 0x833B5340;
  static constexpr float kRest = -0.5f, kHalf = 0.5f, kHeight = 1.25f, kPitch = 0.375f;
  static constexpr float kHeading = 0.625f, kSecondHeading = -2.5f, kDistance = 9.0f;
  static constexpr float kFieldOfView = 0.8f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    put_f32(0x820BD90C, kHalf);
    put_f32(0x821CE5A8, kHeight);
    put_f32(0x823EC0A0, kPitch);
    put_f32(0x821E0820, kHeading);
    put_f32(0x823EC09C, kSecondHeading);
    put_f32(0x821CB160, kDistance);
    put_f32(0x82E71AF0, kFieldOfView);
    // Character c stands at (10^c, 7 + c, -3 c): every pair sums differently
    // and no height is the look-at height.
    for (uint32_t c = 0; c < 4; ++c) {
      const float x = c == 0 ? 1.0f : c == 1 ? 10.0f : c == 2 ? 100.0f : 1000.0f;
      put_f32(kPositions + 2048 * c + 0, x);
      put_f32(kPositions + 2048 * c + 4, 7.0f + c);
      put_f32(kPositions + 2048 * c + 8, -3.0f * c);
      put_f32(kPositions + 2048 * c + 12, 5.0f);
    }
    guest::fill_guest(base, kSlot, 0xAB, st::kSlotSize);
  }
  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  void run(int32_t k, int32_t restart) {
    slot().mode_argument = k;
    slot().restartRequest = restart;
    ctx.r3 = kSlot;
    sub_824300C0(ctx, base);
  }
  float x_of(uint32_t c) const { return f32(kPositions + 2048 * c); }
  float z_of(uint32_t c) const { return f32(kPositions + 2048 * c + 8); }
};

TEST_F(PairFramingCameraTest, GoalLooksAtTheMidpointOfTheCharacterAndItsPartner) {
  const struct {
    int32_t k;
    uint32_t partner;
  } cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    guest::fill_guest(base, kSlot, 0xAB, 128);
    run(c.k, 0);
    const st::CameraView& goal = slot().secondCamera;
    const uint32_t k = static_cast<uint32_t>(c.k);
    EXPECT_EQ(goal.target.x, (x_of(k) + x_of(c.partner)) * kHalf);
    EXPECT_EQ(goal.target.y, kHeight) << "the characters' heights are not followed";
    EXPECT_EQ(goal.target.z, (z_of(k) + z_of(c.partner)) * kHalf);
    EXPECT_EQ(goal.pitch, kPitch);
    EXPECT_EQ(goal.yaw, kHeading);
    EXPECT_EQ(goal.distance, kDistance);
    EXPECT_EQ(goal.fieldOfView, kFieldOfView);
    EXPECT_EQ(goal.roll, kRest);
    EXPECT_EQ(slot().guideCamera.fieldOfView, kFieldOfView);
    EXPECT_EQ(slot().guideCamera.roll, kRest);
    // Eye, the fourth lane of the target and the +40 word are left to the
    // apply step; nothing else of the source is written.
    const std::vector<uint8_t> untouched(16, 0xAB);
    EXPECT_EQ(bytes(kSlot + 64, 16), untouched);
    EXPECT_EQ(u32(kSlot + 92), 0xABABABABu);
    EXPECT_EQ(u32(kSlot + 104), 0xABABABABu);
    EXPECT_EQ(bytes(kSlot, 48), std::vector<uint8_t>(48, 0xAB));
  }
}

TEST_F(PairFramingCameraTest, SideByteTwoAloneTakesTheSecondHeading) {
  const struct {
    uint8_t side;
    float yaw;
  } cases[] = {{0, kHeading}, {1, kHeading}, {2, kSecondHeading}, {3, kHeading}, {255, kHeading}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    put_u8(0x833B8516, c.side);
    run(1, 0);
    EXPECT_EQ(slot().secondCamera.yaw, c.yaw);
  }
}

TEST_F(PairFramingCameraTest, RestartAsksForTheGoalCopiedAtOnceInOrbitModeZero) {
  // Offsets and values after a restart; without one they keep the fill.
  const struct {
    uint32_t offset;
    uint32_t value;
  } words[] = {{3576, 0}, {3572, 0}, {3652, 1}, {3632, 1}, {3636, 1},
               {3460, 0}, {3468, 0}, {3100, 0}, {3644, 1}, {3464, 0}};
  run(2, 0);
  for (const auto& w : words) EXPECT_EQ(u32(kSlot + w.offset), 0xABABABABu) << w.offset;
  EXPECT_EQ(slot().restartRequest, 0) << "only the dispatcher clears the request";
  run(2, 1);
  for (const auto& w : words) EXPECT_EQ(u32(kSlot + w.offset), w.value) << w.offset;

  // The apply step then copies the goal's target and angles and places the
  // eye on the orbit.
  put_f32(0x82050334, 0.0f), put_f32(0x8205033C, 0.0f);  // no roll wrap
  ctx.r3 = kSlot;
  sub_8241B748(ctx, base);
  const st::CameraView& source = slot().guideCamera;
  const st::CameraView& goal = slot().secondCamera;
  EXPECT_EQ(source.target.x, goal.target.x);
  EXPECT_EQ(source.target.z, goal.target.z);
  EXPECT_EQ(source.yaw, kHeading);
  EXPECT_EQ(source.distance, kDistance);
  EXPECT_NEAR(source.eye.y, kHeight + kDistance * std::sin(kPitch), 1e-5f);
}

}  // namespace
}  // namespace velra::test
