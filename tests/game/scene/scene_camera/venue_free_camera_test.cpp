// The venue's free camera: its set-up on a restart, the glide of the second
// camera toward the venue's goal (one update of re-aim with scaled dead
// zones, then the plain glide), the re-aim request, and the pad steering of
// the guide camera's target in the plane of the view.
#include "venue_camera_test.h"

namespace velra::test {
namespace {

using V = std::array<float, 4>;

class VenueFreeCameraTest : public VenueCameraTest {
 protected:
  static constexpr uint32_t kGoalByte = 0x83A8D603, kReaim = 0x83A8D605, kVariant = 0x83A8D608;
  static constexpr uint32_t kGoal = 0x832BD600, kGoalIndex = 0x82D79C80;
  static constexpr uint32_t kGoals = 0x8228BC40;
  static constexpr uint32_t kPad = 0x839848D8;  // the default pad record
  static constexpr float kC25 = 2.0f, kC27 = 0.125f, kC28 = 0.25f, kC29 = 0.5f, kC30 = 1.0f;
  static constexpr float kDistance = 10.0f, kSpeed = 2.0f;

  void SetUp() override {
    VenueCameraTest::SetUp();
    put_f32(0x823EB93C, kC25);
    put_f32(0x823EB8DC, kC27);
    put_f32(0x823EBE54, kC28);
    put_f32(0x821CB0B8, kC29);
    put_f32(0x82064494, kC30);
    put_f32(0x823EBFAC, 0.0f);  // yaw of the first view
    put_f32(0x8228BBA4, kDistance);
    put_f32(0x82064468, 100.0f);  // largest glide step
    put_f32(0x821CE354, 2.0f);    // glide divisor x of variant 0
    put_f32(0x821CE5A0, 4.0f);    // the other one
    put_f32(0x8228BBA8, 0.5f);    // pad thresholds
    put_f32(0x820B8E8C, -0.5f);
    put_vec(kGoals, 0, 0, 0, 0);
    put_vec(kGoals + 16, 8, 4, -8, 0);
    put_preset(kFreeViewPreset, {3, 3, 3, 0}, {0.5f, 0.5f, 0, 5}, 0.8f, 0.5f, kSpeed);
    for (uint32_t k = 0; k < 2; ++k)
      put_preset(kPresetTable + 96 * k, {0, 0, 0, 0}, {0, 0, 0, kDistance}, 0.7f, 0.5f, kSpeed);
    put_u32(kMode, 4);
  }
  void pad(float x, float y) {
    put_f32(kPad + 28, x);
    put_f32(kPad + 32, y);
  }
  void restart() {
    record().restartRequest = 1;
    update(4);
    record().restartRequest = 0;
  }
  V guide_target() const { return vec(kSlot + 16); }
  V second_target() const { return vec(kSlot + 80); }
};

TEST_F(VenueFreeCameraTest, SetUpOfTheGlidingVariant) {
  put_u32(kSlot + 3572, 5);
  put_u32(kSlot + 3576, 5);
  put_vec(kPanOffset, 3, 3, 3, 3);
  restart();
  EXPECT_EQ(u32(kSlot + 3572), 1u);
  EXPECT_EQ(u32(kSlot + 3576), 1u);
  EXPECT_EQ(vec(kSlot + 320), (V{kC30, kC29, kC30, 0}));
  EXPECT_EQ(vec(kSlot + 336), (V{kC30, kC29, kC30, 0}));
  EXPECT_EQ(vec(kSlot + 352), (V{kC27, kC28, 0, kC30}));
  EXPECT_EQ(f32(kSlot + 368), 0.0f);
  EXPECT_EQ(f32(kSlot + 372), 0.0f);
  // The guide camera looks at the goal from the first view; the second
  // camera starts as its copy. The same call re-aims on the forced goal.
  EXPECT_EQ(guide_target(), (V{0, 0, 0, 0}));
  EXPECT_EQ(vec(kSlot), (V{0, 0, kDistance, 0}));
  EXPECT_EQ(record().guideCamera.fieldOfView, 0.8f);
  EXPECT_EQ(second_target(), (V{0, 0, 0, 0}));
  EXPECT_EQ(u32(kGoalIndex), 0u);
  EXPECT_EQ(vec(kGoal), (V{0, 0, 0, 0}));
  EXPECT_EQ(vec(kPanOffset), (V{0, 0, 0, 0}));
  EXPECT_EQ(record().moveTriggerEnable, 1);
  EXPECT_EQ(record().moveTriggerBlock, 0);
}

TEST_F(VenueFreeCameraTest, NewGoalCostsOneUpdateWithScaledDeadZonesAndNoSteering) {
  restart();
  update(4);  // steady: sets the glide divisor x of the variant
  EXPECT_EQ(f32(kSlot + 272), 2.0f);
  put_u8(kGoalByte, 1);
  pad(0.0f, 1.0f);
  update(4);
  EXPECT_EQ(u32(kGoalIndex), 1u);
  EXPECT_EQ(vec(kGoal), (V{8, 4, -8, 0}));
  // Dead zones (1, 0.5, 1) x 0.5, divisors (2, 2, 4): (8 - 0.5) / 2, ...
  EXPECT_EQ(second_target(), (V{3.75f, 1.875f, -1.875f, 0}));
  EXPECT_EQ(record().secondCamera.distance, kDistance);
  EXPECT_EQ(guide_target(), (V{0, 0, 0, 0}));  // no steering in that update
  update(4);
  EXPECT_EQ(second_target(), (V{5.375f, 2.6875f, -3.15625f, 0}));
  EXPECT_EQ(guide_target(), (V{0, kSpeed, 0, 0}));  // steered again
}

TEST_F(VenueFreeCameraTest, ReaimOfTheGlidingVariantKeepsTheControlWords) {
  restart();
  put_u32(kSlot + 3572, 5);
  put_u32(kSlot + 3576, 5);
  put_vec(kSlot + 336, 9, 9, 9, 9);
  put_vec(kPanOffset, 3, 3, 3, 3);
  put_u8(kReaim, 1);
  update(4);
  EXPECT_EQ(vec(kSlot + 336), (V{kC30, kC29, kC30, 0}));
  EXPECT_EQ(u32(kSlot + 3572), 5u);
  EXPECT_EQ(u32(kSlot + 3576), 5u);
  EXPECT_EQ(second_target(), (V{0, 0, 0, 0}));  // the goal, not the preset's target
  EXPECT_EQ(record().secondCamera.fieldOfView, 0.8f);
  EXPECT_EQ(vec(kPanOffset), (V{0, 0, 0, 0}));
}

TEST_F(VenueFreeCameraTest, PresetVariantSetUpAndReaimScaleTheDefaults) {
  put_u32(kVariant, 1);
  put_u8(kGoalByte, 1);
  restart();
  EXPECT_EQ(vec(kSlot + 336), (V{kC30 * kC25, kC29 * kC25, kC30 * kC25, 0}));
  EXPECT_EQ(vec(kSlot + 320), (V{kC30 * kC25, kC29 * kC25, kC30 * kC25, 0}));
  EXPECT_EQ(vec(kSlot + 352), (V{kC27 * kC25, kC28 * kC25, 0, kC30 * kC25}));
  EXPECT_EQ(record().guideCamera.fieldOfView, 0.7f);
  EXPECT_EQ(record().secondCamera.fieldOfView, 0.7f);
  EXPECT_EQ(f32(kSlot + 272), 4.0f);
  EXPECT_EQ(u32(kGoalIndex), 0xFFFFFFFFu);  // never read by this variant
  put_u8(kReaim, 1);
  update(4);
  EXPECT_EQ(vec(kSlot + 336), (V{kC30 * kC25 * kC25, kC29 * kC25 * kC25, kC30 * kC25 * kC25, 0}));
}

TEST_F(VenueFreeCameraTest, PadMovesTheTargetInThePlaneOfTheViewAtOneSpeed) {
  const float diagonal = kSpeed / std::sqrt(2.0f);
  const struct {
    float x, y;
    V move;
  } cases[] = {
      {0.0f, 0.0f, {0, 0, 0, 0}},
      {0.5f, -0.5f, {0, 0, 0, 0}},  // thresholds are strict
      {0.0f, 1.0f, {0, kSpeed, 0, 0}},
      {0.0f, -1.0f, {0, -kSpeed, 0, 0}},
      {1.0f, 0.0f, {kSpeed, 0, 0, 0}},
      {-1.0f, 0.0f, {-kSpeed, 0, 0, 0}},
      {1.0f, 1.0f, {diagonal, diagonal, 0, 0}},
  };
  for (const uint32_t variant : {0u, 1u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << variant << " " << c.x << " " << c.y);
      put_u32(kVariant, variant);
      pad(0.0f, 0.0f);
      restart();
      update(4);  // the gliding variant re-aims once on the restart's forced goal
      put_vec(kPanOffset, 1, 1, 1, 1);
      put_f32(kSlot + 28, 0.25f);
      pad(c.x, c.y);
      update(4);
      const V target = guide_target(), pan = vec(kPanOffset);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(target[i], c.move[i], 1e-6) << i;
        EXPECT_NEAR(pan[i], 1.0f + c.move[i], 1e-6) << i;
      }
      EXPECT_EQ(target[3], 0.25f);
      EXPECT_EQ(pan[3], 1.0f);
      EXPECT_EQ(vec(kSlot), (V{0, 0, kDistance, 0}));  // the eye stays
    }
  }
}

TEST_F(VenueFreeCameraTest, TargetOnTheEyeDoesNotSteer) {
  put_u32(kVariant, 1);
  restart();
  put_vec(kSlot + 16, 0, 0, kDistance, 0);
  pad(1.0f, 1.0f);
  update(4);
  EXPECT_EQ(guide_target(), (V{0, 0, kDistance, 0}));
  EXPECT_EQ(vec(kPanOffset), (V{0, 0, 0, 0}));
}

}  // namespace
}  // namespace velra::test
