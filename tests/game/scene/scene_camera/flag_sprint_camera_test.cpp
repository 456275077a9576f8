// Flag sprint camera: the easing of its curves, the snap flag by phase, the
// running camera along the course (mirroring, the floor lift, a course of no
// length) and the closing glide under a frozen eye.
#include <cmath>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/timeline_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace st = velra::game::scene_timeline;

// Calls the camera update on a prepared sprint state and reads the goal view it leaves in the
// track slot. SetUp lays out one straight course, five curves and the constants, and puts the
// object halfway along, so that expected values can be worked out by hand. Tests then change a few
// words of that state; run stores the current and previous phase and calls the update, while ease
// calls the easing function alone. The slot keeps its contents from one run to the next unless a
// test refills it, and the closing phase relies on that.
class FlagSprintCameraTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 0x83E80000;
  static constexpr uint32_t kObject = 0x83E8A000;
  static constexpr uint32_t kSprint = 0x8398A4A0;
  static constexpr uint32_t kCurves = 0x82D79C88;
  static constexpr float kQ = std::numbers::pi_v<float> / 2, kK = 0.5f, kRise = 0.25f;
  static constexpr float kLift = 0.5f, kFloor = 1.0f, kBodyHeight = 1.5f;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);  // for the rotation builders; one = 1
    put_f32(0x8228B9A4, kQ);
    put_f32(0x823EB8DC, kK);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82064494, kRise);
    put_f32(0x82D79E38, kLift);
    put_f32(0x833B53C4, kBodyHeight);
    put_f32(0x823EC3A8, 0.25f);  // glide rate
    put_f32(0x823EC3A4, 2.0f);   // glide angle of view
    // Course 1 runs from (10, 0, 20) along +x for 8.
    put_vec(0x82194E80 + 16, 10.0f, 0.0f, 20.0f);
    put_vec(0x82194EB0 + 16, 18.0f, 0.0f, 20.0f);
    // The start and end tables step 16 bytes per course and the floor table 4, so each address
    // here is that of entry 1, the course chosen at kSprint + 36.
    put_f32(0x82194F10 + 4, kFloor);
    put_u32(kSprint + 36, 1);
    put_u32(kSprint + 32, kObject);
    put_vec(kObject + 32, 0.0f, 0.0f, 4.0f);  // distance 4: t = 0.5
    // Curves: azimuth, elevation, distance, angle of view, look-ahead.
    curve(0, 0.0f, 0.5f, 0);
    curve(1, 0.25f, 0.75f, 0);
    curve(2, 6.0f, 10.0f, 0);
    curve(3, 1.0f, 3.0f, 0);
    curve(4, 2.0f, 4.0f, 0);
    guest::fill_guest(base, kSlot, 0xAB, st::kSlotSize);
    // Must come after the fill, which would otherwise leave a non-zero restart request in the
    // slot.
    slot().restartRequest = 0;
  }
  void put_vec(uint32_t a, float x, float y, float z, float w = 0.0f) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  // Writes one 12-byte record of start value, end value and easing mode. In mode 0 the distance
  // curve from 6 to 10 gives 6 + 4 * 0.5 = 8 at t = 0.5.
  void curve(int c, float from, float to, uint32_t mode) {
    put_f32(kCurves + 12 * c, from);
    put_f32(kCurves + 12 * c + 4, to);
    put_u32(kCurves + 12 * c + 8, mode);
  }
  st::SceneTrackSlot& slot() { return guest::at<st::SceneTrackSlot>(base, kSlot); }
  // The previous phase matters as much as the current one: the pair decides whether the camera
  // snaps and whether the closing eye is taken anew.
  void run(uint32_t phase, uint32_t previous) {
    put_u32(kSprint, phase);
    put_u32(kSprint + 8, previous);
    ctx.r3 = kSlot;
    sub_82427430(ctx, base);
  }
  float ease(uint32_t mode, float t) {
    ctx.r4 = mode;
    ctx.f1 = t;
    sub_82427318(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(FlagSprintCameraTest, EasingModes) {
  // Two of the inputs lie outside 0..1 because the easing does not clamp. With t = 1.5, u is -0.5,
  // so mode 5 gives 1 - 0.25 = 0.75 and mode 6 gives 1 + 0.125 = 1.125.
  for (const float t : {0.5f, 1.5f, -0.25f}) {
    SCOPED_TRACE(t);
    const float u = 1.0f - t;
    const struct {
      uint32_t mode;
      float value;
    } cases[] = {
        {0, t},
        {1, 1.0f - static_cast<float>(std::cos(kQ * t))},
        {2, t * t},
        {3, t * t * t},
        {4, static_cast<float>(std::sin(kQ * t))},
        {5, 1.0f - u * u},
        {6, 1.0f - u * u * u},
        {7, t},
        {100, t},
        {0xFFFFFFFF, t},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ease(c.mode, t), c.value) << c.mode;
  }
}

TEST_F(FlagSprintCameraTest, SnapFlagByPhase) {
  // A change of phase snaps and a repeated phase does not, with two exceptions: phase 2 snaps even
  // when repeated, and phase 3 does not snap even when just entered. The goal is written in phases
  // 2, 3 and 4 alone.
  const struct {
    uint32_t phase, previous;
    int32_t snap;
    bool goal;
  } cases[] = {
      {2, 2, 1, true},  {2, 4, 1, true},           {4, 4, 0, true},  {4, 2, 1, true},
      {3, 3, 0, true},  {3, 4, 0, true},           {0, 0, 0, false}, {1, 0, 1, false},
      {5, 4, 1, false}, {0xFFFFFFFF, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " after " << c.previous);
    // Without a fresh fill, the look-at written by an earlier case would still be there when a
    // later phase is expected to write none.
    guest::fill_guest(base, kSlot, 0xAB, st::kSlotSize);
    slot().restartRequest = 0;
    run(c.phase, c.previous);
    EXPECT_EQ(slot().moveTriggerBlock, c.snap);
    EXPECT_EQ(u32(kSlot + 80) != 0xABABABABu, c.goal) << "goal look-at written";
  }
}

TEST_F(FlagSprintCameraTest, RunningCameraAlongTheCourse) {
  // t = 4 / 8 = 0.5: azimuth 0.25, elevation 0.5, distance 8, view 2,
  // look-ahead 3.
  const float a = kK * 0.25f, e = kK * 0.5f, d = 8.0f;
  for (const uint32_t side : {0u, 1u, 2u}) {
    SCOPED_TRACE(side);
    put_u32(kSprint + 44, side);
    run(4, 4);
    const st::CameraView& goal = slot().secondCamera;
    // Course start 10, plus the 4 the object has covered, plus the look-ahead of 3, which makes
    // 17.
    EXPECT_NEAR(goal.target.x, 10.0f + 4.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(goal.target.y, kBodyHeight + kRise * 0.5f, 1e-6f);
    EXPECT_NEAR(goal.target.z, 20.0f, 1e-6f);
    // Side 1 alone mirrors the azimuth. With a = 0.125 the eye's z is about 19.03 for sides 0 and
    // 2 and about 20.97 for side 1.
    const float azimuth = side == 1 ? -a : a;
    EXPECT_NEAR(goal.eye.x, goal.target.x + d * std::cos(e) * std::cos(azimuth), 1e-4f);
    EXPECT_NEAR(goal.eye.y, goal.target.y + d * std::sin(e), 1e-4f);
    EXPECT_NEAR(goal.eye.z, goal.target.z - d * std::cos(e) * std::sin(azimuth), 1e-4f);
    EXPECT_EQ(goal.fieldOfView, 2.0f * kK);
    EXPECT_EQ(goal.roll, 0.0f);
    EXPECT_NEAR(goal.distance, d, 1e-4f) << "angles derived from eye and look-at";
    EXPECT_EQ(slot().moveTriggerBlock, 0);
  }

  // A look-at point below the floor is lifted to floor + lift exactly, and
  // the eye is placed from the lifted point.
  put_f32(0x833B53C4, -5.0f);
  // The look-at height would be -5 + 0.125 = -4.875, below the floor at 1, so it becomes 1 + 0.5 =
  // 1.5.
  run(4, 4);
  EXPECT_EQ(slot().secondCamera.target.y, kFloor + kLift);
  EXPECT_NEAR(slot().secondCamera.eye.y, kFloor + kLift + d * std::sin(e), 1e-4f);
}

TEST_F(FlagSprintCameraTest, CourseOfNoLengthKeepsTheCurvesAtTheirStart) {
  put_vec(0x82194EB0 + 16, 10.0f, 0.0f, 20.0f);  // end = start
  curve(0, 0.0f, 0.5f, 1);                       // eased modes too
  curve(1, 0.25f, 0.75f, 4);
  run(2, 2);
  const st::CameraView& goal = slot().secondCamera;
  // The 4 covered by the object still counts although the course has no length; only the curves
  // stay at t = 0, so x is 10 + 4 + 2 = 16.
  EXPECT_NEAR(goal.target.x, 10.0f + 4.0f + 2.0f, 1e-4f) << "look-ahead's start value";
  EXPECT_EQ(goal.target.y, kBodyHeight);
  EXPECT_EQ(goal.fieldOfView, 1.0f * kK);
  EXPECT_NEAR(goal.eye.x, goal.target.x + 6.0f * std::cos(kK * 0.25f), 1e-4f);
  // Checks the eye, the look-at and the four values after them, where a division by the zero
  // course length would show up as infinity or NaN.
  for (uint32_t k = 0; k < 12; ++k) {
    if (k == 3 || k == 7) continue;  // the w lanes
    EXPECT_TRUE(std::isfinite(f32(kSlot + 64 + 4 * k))) << k;
  }
}

TEST_F(FlagSprintCameraTest, ClosingEyeFrozenFromTheEvaluatedCamera) {
  put_vec(kSlot + 192, 1.0f, 2.0f, 3.0f, 4.0f);
  put_vec(0x839F1920, 5.0f, 0.5f, -2.0f);
  put_f32(kSprint + 16, 0.0f);  // clock 0: the glide starts at the running point
  // Entering phase 3 from another phase copies the evaluated eye, all 16 bytes of it, into both
  // the goal and the source view.
  run(3, 4);
  // This refers to the slot in guest memory, so the checks after the second run read the new
  // values through it.
  const st::CameraView& goal = slot().secondCamera;
  EXPECT_EQ(bytes(kSlot + 64, 16), bytes(kSlot + 192, 16));
  EXPECT_EQ(bytes(kSlot + 0, 16), bytes(kSlot + 192, 16));
  EXPECT_EQ(slot().moveTriggerBlock, 0);
  EXPECT_NEAR(goal.target.x, 10.0f + 4.0f + 2.0f, 1e-4f);
  EXPECT_EQ(goal.target.y, kBodyHeight + kRise);
  EXPECT_EQ(goal.fieldOfView, kK * 1.0f);

  // Later steps: the evaluated camera moves on, the goal's eye stays; at
  // clock 4 the glide has reached the end point (sin(q) = 1).
  put_vec(kSlot + 192, 7.0f, 7.0f, 7.0f, 7.0f);
  // The glide rate of 0.25 times clock 4 is 1, which puts the sine at its peak.
  put_f32(kSprint + 16, 4.0f);
  run(3, 3);
  EXPECT_EQ(goal.eye.x, 1.0f);
  EXPECT_EQ(goal.eye.y, 2.0f);
  EXPECT_EQ(goal.eye.z, 3.0f);
  EXPECT_EQ(slot().guideCamera.eye.x, 1.0f);
  // Start 10 plus the stored offset of 5 gives 15; z is 20 - 2 = 18 in the same way.
  EXPECT_NEAR(goal.target.x, 15.0f, 1e-4f);
  EXPECT_NEAR(goal.target.y, kFloor + kLift, 1e-6f) << "end height at floor + lift stays";
  EXPECT_NEAR(goal.target.z, 18.0f, 1e-4f);
  EXPECT_NEAR(goal.fieldOfView, 2.0f + kK * 1.0f, 1e-6f);
  EXPECT_NEAR(goal.yaw, std::atan2(1.0f - 15.0f, 3.0f - 18.0f), 1e-4f) << "angles from the eye";
}

TEST_F(FlagSprintCameraTest, RestartStartValuesThenTheSameCall) {
  // A second slot receives the plain defaults for comparison. It is copied from the filled slot
  // first, so entries that the defaults leave alone hold the same bytes in both.
  guest::copy_guest(base, 0x83E8C000, kSlot, st::kSlotSize);
  ctx.r3 = 0x83E8C000;
  sub_8241ABD8(ctx, base);
  slot().restartRequest = 1;
  put_vec(kSlot + 192, 1.0f, 2.0f, 3.0f);
  run(3, 2);
  const struct {
    uint32_t offset;
    uint32_t value;
  } words[] = {{3644, 0}, {3648, 0}, {3632, 1}, {3576, 1}, {3600, 13}, {3572, 1},
               {3460, 0}, {3464, 0}, {3468, 0}, {3476, 0}, {3100, 1}};
  for (const auto& w : words) EXPECT_EQ(u32(kSlot + w.offset), w.value) << w.offset;
  for (uint32_t i = 0; i < 16; ++i) {
    const float r = f32(0x83E8C000 + 256 + 4 * i);
    // The restart halves the first twelve defaults and leaves the last four as they were.
    EXPECT_EQ(slot().cameraDefaultsA[i], i < 12 ? r * 0.5f : r) << i;
  }
  EXPECT_EQ(slot().moveTriggerBlock, 0) << "the closing phase never cuts";
  EXPECT_EQ(bytes(kSlot + 64, 16), bytes(kSlot + 192, 16)) << "and the eye is frozen";
}

}  // namespace
}  // namespace velra::test
