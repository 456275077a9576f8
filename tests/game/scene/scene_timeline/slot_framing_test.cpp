// Framing of a slot's pose toward its goal, with the orbit and movement
// services it runs on.
#include "slot_camera_test.h"

namespace velra::test {
namespace {

// Every case drives guideCamera of slot 0 toward secondCamera, which acts as the goal. The fixture
// fills the three default blocks so that one frame covers half of the remaining way, and each test
// then overrides only the entry it is about.
class SlotFramingTest : public SlotCameraTest {
 protected:
  void SetUp() override {
    SlotCameraTest::SetUp();
    put_f32(0x821CE7D4, 0.5f);  // pitch limit factor when eye and orbit are driven
    auto& s = record(0);
    // The blocks are indexed by float offset within a camera view: 4 to 6 are the target, 8 the
    // pitch. A holds divisors, B dead zones and C step limits, so 2, 0 and 1000 give plain
    // halving: a height going from 8 to 4 lands on 6.
    for (int i = 0; i < 16; ++i) {
      s.cameraDefaultsA[i] = 2.0f;
      s.cameraDefaultsB[i] = 0.0f;
      s.cameraDefaultsC[i] = 1000.0f;
    }
    s.moveTriggerEnable = 1;
    // Zero selects gradual following; the cut test sets it to 1 to take the goal over in one
    // frame.
    s.moveTriggerBlock = 0;
  }
  void frame() {
    ctx.r3 = slot(0);
    sub_8241B748(ctx, base);
  }
  // Sets only eye and target. The orbit fields keep their old values, so a test that needs them
  // must derive them or write them itself.
  void pose(timeline::CameraView& p, float ex, float ey, float ez, float tx, float ty, float tz) {
    p.eye = {ex, ey, ez, 0.0f};
    p.target = {tx, ty, tz, 0.0f};
  }
  // Arguments and result travel in the guest's floating-point registers: f1 carries the current
  // value in and the stepped value out. The angle variant also wraps its result: from 3 to -3 the
  // short way is about +0.283, and 3.283 less a full turn is -3.
  float approach(bool angle, float current, float goal, float dead, float divisor, float limit) {
    ctx.f1 = current, ctx.f2 = goal, ctx.f3 = dead, ctx.f4 = divisor, ctx.f5 = limit;
    angle ? sub_824173E0(ctx, base) : sub_82417358(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(SlotFramingTest, MovementServicesStepTowardTheGoal) {
  struct Case {
    bool angle;
    float current, goal, dead, divisor, limit, expected;
  } cases[] = {
      {false, 0.0f, 10.0f, 2.0f, 4.0f, 100.0f, 2.0f},    // (10 - 2) / 4
      {false, 0.0f, 10.0f, -2.0f, 4.0f, 1.5f, 1.5f},     // |dead zone|, limited
      {false, 0.0f, -10.0f, 2.0f, 4.0f, 100.0f, -2.0f},  // mirrored
      {false, 0.0f, 1.0f, 2.0f, 4.0f, 100.0f, 0.0f},     // inside the dead zone
      {false, 3.0f, 10.0f, 0.0f, 0.0f, 100.0f, 3.0f},    // divisor not above zero
      {false, 3.0f, 10.0f, 0.0f, -1.0f, 100.0f, 3.0f},
      {true, 3.0f, -3.0f, 0.0f, 1.0f, 100.0f, -3.0f},  // the short way across the half turn
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(approach(c.angle, c.current, c.goal, c.dead, c.divisor, c.limit), c.expected, 1e-5)
        << c.current << " -> " << c.goal << " angle " << c.angle;
  }
}

TEST_F(SlotFramingTest, OrbitServiceDerivesAndPlaces) {
  timeline::CameraView& p = record(0).guideCamera;
  pose(p, 3.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f);
  p.orbit_c = 9.0f;
  // Mode 1 derives the orbit from eye and target. The offset (3, 4, 4) has ground length 5, which
  // gives the pitch, and full length sqrt(9 + 16 + 16).
  timeline::orbit_pose(ctx, base, slot(0), 1);
  EXPECT_NEAR(p.yaw, std::atan2(3.0f, 4.0f), 1e-6);
  EXPECT_NEAR(p.pitch, std::atan2(4.0f, 5.0f), 1e-6);
  EXPECT_NEAR(p.distance, std::sqrt(41.0f), 1e-5);
  EXPECT_EQ(p.orbit_c, 0.0f);

  // Placing the eye back from the orbit, and the target from the eye.
  p.eye = {0.0f, 0.0f, 0.0f, 7.0f};
  // Mode 0 places the eye and mode 2 the target, both from the orbit just derived, so the
  // derivation has to come first. The 7 in eye.w shows that placing leaves the fourth component
  // alone.
  timeline::orbit_pose(ctx, base, slot(0), 0);
  EXPECT_NEAR(p.eye.x, 3.0f, 1e-5);
  EXPECT_NEAR(p.eye.y, 4.0f, 1e-5);
  EXPECT_NEAR(p.eye.z, 4.0f, 1e-5);
  EXPECT_EQ(p.eye.w, 7.0f);
  p.target = {1.0f, 1.0f, 1.0f, 0.0f};
  timeline::orbit_pose(ctx, base, slot(0), 2);
  EXPECT_NEAR(p.target.x, 0.0f, 1e-5);
  EXPECT_NEAR(p.target.z, 0.0f, 1e-5);

  // Straight above the target the horizontal length counts as K1.
  pose(p, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  // The substitute length enters the pitch only; the distance stays 2 and does not become sqrt(5).
  timeline::orbit_pose(ctx, base, slot(0), 1);
  EXPECT_NEAR(p.pitch, std::atan2(2.0f, 1.0f), 1e-6);
  EXPECT_EQ(p.distance, 2.0f);
}

TEST_F(SlotFramingTest, DisabledFramingChangesNothing) {
  auto& s = record(0);
  s.moveTriggerEnable = 0;
  // Rolls outside a half turn and differing poses make any wrapping or stepping visible in the
  // byte comparison of the whole slot.
  s.guideCamera.roll = 10.0f;
  s.secondCamera.roll = -10.0f;
  pose(s.secondCamera, 5.0f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f);
  const auto before = bytes(slot(0), timeline::kSlotSize);
  frame();
  EXPECT_EQ(bytes(slot(0), timeline::kSlotSize), before);
}

TEST_F(SlotFramingTest, CutCopiesTheDrivenPartsOfTheGoal) {
  auto& s = record(0);
  s.moveTriggerBlock = 1;
  // Selector 1 drives eye and target, so these are copied while the orbit is derived afterwards.
  // With the divisors at 2, an ordinary step would stop halfway and fail the exact comparison.
  s.framing_selector = 1;
  s.orbit_direction = 1;
  pose(s.guideCamera, 9.0f, 9.0f, 9.0f, 8.0f, 8.0f, 8.0f);
  pose(s.secondCamera, 3.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f);
  s.secondCamera.fieldOfView = 0.75f;
  s.secondCamera.roll = 0.25f + 2.0f * kPi;  // wrapped on the way
  frame();
  // guideCamera begins the slot and secondCamera follows 64 bytes later; the first 32 bytes of
  // each are eye and target.
  EXPECT_EQ(bytes(slot(0), 32), bytes(slot(0) + 64, 32)) << "eye and target copied exactly";
  EXPECT_EQ(s.guideCamera.fieldOfView, 0.75f);
  EXPECT_NEAR(s.guideCamera.roll, 0.25f, 1e-6);
  EXPECT_NEAR(s.guideCamera.distance, std::sqrt(41.0f), 1e-5) << "orbit derived from them";
}

TEST_F(SlotFramingTest, FollowByEyeAndTarget) {
  auto& s = record(0);
  s.framing_selector = 1;
  s.orbit_direction = 1;
  pose(s.guideCamera, 10.0f, 2.0f, 0.0f, 4.0f, 6.0f, 0.0f);
  pose(s.secondCamera, 0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 6.0f);
  // A divisor of zero holds a value where it is, so target.y stays 6 although the goal's is 0.
  s.cameraDefaultsA[5] = 0.0f;  // the target height stays
  frame();
  EXPECT_NEAR(s.guideCamera.eye.x, 5.0f, 1e-5) << "half the ground distance";
  EXPECT_NEAR(s.guideCamera.eye.z, 0.0f, 1e-5);
  EXPECT_NEAR(s.guideCamera.eye.y, 1.0f, 1e-6);
  EXPECT_NEAR(s.guideCamera.target.x, 4.0f, 1e-5) << "along the line to the goal point";
  // The target's ground distance is 6, from (4, 0) to (4, 6), and half of it moves z to 3.
  EXPECT_NEAR(s.guideCamera.target.z, 3.0f, 1e-5);
  EXPECT_EQ(s.guideCamera.target.y, 6.0f);
}

TEST_F(SlotFramingTest, PointAtTheGoalsGroundPositionOnlyMovesInHeight) {
  auto& s = record(0);
  s.framing_selector = 1;
  s.orbit_direction = 1;
  pose(s.guideCamera, 1.0f, 8.0f, 2.0f, 0.0f, 0.0f, 0.0f);
  pose(s.secondCamera, 1.0f, 4.0f, 2.0f, 0.0f, 0.0f, 0.0f);
  // The ground distance is zero here, so there is no direction to step along; x and z must come
  // out exactly unchanged while the height still halves.
  frame();
  EXPECT_EQ(s.guideCamera.eye.x, 1.0f);
  EXPECT_EQ(s.guideCamera.eye.z, 2.0f);
  EXPECT_EQ(s.guideCamera.eye.y, 6.0f);
}

TEST_F(SlotFramingTest, OrbitSelectorsAndThePitchLimit) {
  // Selector 0 drives target and orbit (eye placed), 2 and up eye and orbit
  // with the pitch limit halved; 2 places the target, 5 derives nothing.
  struct Case {
    int32_t selector;
    float pitch;
    bool target_moves;
  } cases[] = {{0, 0.1f, false}, {2, 0.05f, true}, {5, 0.05f, false}};
  for (const Case& c : cases) {
    auto& s = record(0);
    s.framing_selector = c.selector;
    // The goal pitch of 1 below contradicts the level pose. Deriving the orbit from that pose
    // would reset it to 0 and leave nothing to approach.
    s.orbit_direction = 3;  // the preparatory pass leaves both poses alone
    pose(s.guideCamera, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f);
    pose(s.secondCamera, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f);
    s.guideCamera.pitch = 0.0f, s.guideCamera.yaw = 0.0f, s.guideCamera.orbit_c = 0.0f,
    s.guideCamera.distance = 4.0f;
    s.secondCamera.pitch = 1.0f, s.secondCamera.yaw = 0.0f, s.secondCamera.orbit_c = 0.0f,
    s.secondCamera.distance = 4.0f;
    // Half of the pitch difference is 0.5, so the limit decides: 0.1 for selector 0, and 0.1 x 0.5
    // = 0.05 for selectors 2 and 5.
    s.cameraDefaultsC[8] = 0.1f;
    frame();
    EXPECT_NEAR(s.guideCamera.pitch, c.pitch, 1e-7) << c.selector;
    if (c.selector == 0) {
      EXPECT_NEAR(s.guideCamera.eye.y, 4.0f * std::sin(0.1f), 1e-6) << "eye placed from the orbit";
    }
    EXPECT_EQ(s.guideCamera.target.y != 0.0f, c.target_moves) << c.selector;
  }
}

}  // namespace
}  // namespace velra::test
