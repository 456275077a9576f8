// The chase camera's reset (rings and rest placement) and its stick axis
// smoothing.
#include "chase_camera_test.h"

namespace velra::test {
namespace {

using ChaseCameraStateTest = ChaseCameraTest;

// Covers the two parts of the chase camera that prepare its state: the reset, which fills the
// history rings and puts eye and look-at at their rest offsets, and the per-axis smoothing of the
// stick. The fixture's state records and constants are shared by the tests, which write the fields
// a case needs, call the routine and read the record back. Where the reset also writes output
// vectors, these are compared with the record.
TEST_F(ChaseCameraStateTest, ResetFillsTheRingsAndPlacesTheCameraAtRest) {
  struct Case {
    const char* what;
    float axis_a;
    int32_t look_back;
    float eye_z;  // s = 2 t - 4 with t = clamp(|axis_a| / 2)
  };
  const Case cases[] = {
      {"axis 1", 1.0f, 0, -3.0f},
      {"negative axis counts by magnitude", -1.0f, 0, -3.0f},
      {"a large axis is clamped to t = 1", 4.0f, 0, -2.0f},
      {"look-back takes t = K0 whatever the axis", 1.0f, 1, -4.0f},
  };
  const V point = {8.0f, 2.0f, 16.0f, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t s = state(2);
    put_f32(s + kAxisA, c.axis_a);
    put_u32(s + kLookBack, c.look_back);
    // The offset and the three indices start at nonzero values, so the checks can tell a field
    // that is cleared from one that is left alone.
    put_f32(s + kDistanceOffset, 7.0f);
    put_u32(s + kPositionIndex, 5);
    put_u32(s + kHeadingIndex, 2);
    put_u32(s + kTiltIndex, 9);
    // The record's heading differs from the 1.5 passed to the reset, so the placement shows which
    // of the two was used.
    put_v(s + kRotation, {0.0f, 0.0f, 0.0f, 0.0f});  // heading 0 in the state
    reset(2, point, 1.5f, -0.75f);
    for (uint32_t i = 0; i < 20; ++i) {
      expect_xyz(v(s + kPositionRing + 16 * i), point, "position ring");
      EXPECT_EQ(f32(s + kPositionRing + 16 * i + 12), point[3]);
      EXPECT_EQ(f32(s + kHeadingRing + 4 * i), 1.5f) << i;
    }
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(f32(s + kTiltRing + 4 * i), -0.75f) << i;
    EXPECT_EQ(u32(s + kPositionIndex), 5u) << "the indices stay";
    EXPECT_EQ(u32(s + kHeadingIndex), 2u);
    EXPECT_EQ(u32(s + kTiltIndex), 9u);
    EXPECT_EQ(f32(s + kDistanceOffset), 0.0f);
    // The state's heading 0, not the rings' 1.5, turns the offsets.
    const V eye = {8.0f, 3.0f, 16.0f + c.eye_z, 1.5f};
    const V look_at = {8.0f, 2.5f, 19.0f, 1.5f};
    // For axis 1, t is 0.5 and s = 2 * 0.5 - 4 = -3, so the eye is at z = 16 - 3 = 13, both in the
    // record and in the output.
    for (const uint32_t a : {s + kEye, kEyeOut}) {
      expect_xyz(v(a), eye, "eye");
      EXPECT_EQ(f32(a + 12), eye[3]);
    }
    for (const uint32_t a : {s + kLookAt, kLookAtOut}) expect_xyz(v(a), look_at, "look-at");
    // The word just past the record would change if a ring were filled too far.
    EXPECT_EQ(u32(s + kStateSize), 0u) << "nothing past the record";
  }
}

TEST_F(ChaseCameraStateTest, ResetTurnsTheOffsetsWithTheStateHeading) {
  put_v(state(1) + kRotation, {0.0f, static_cast<float>(kPi / 2), 0.0f, 0.0f});
  reset(1, {1.0f, 0.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
  // Heading a quarter turn: z offsets become x offsets.
  expect_near(v(kEyeOut), {1.0f - 4.0f, 1.0f, 1.0f, 0.0f}, "eye");
  // The look-at's forward offset of 3 moves from z to x, giving 1 + 3 = 4, while z stays at 1.
  expect_near(v(kLookAtOut), {1.0f + 3.0f, 0.5f, 1.0f, 0.0f}, "look-at");
}

TEST_F(ChaseCameraStateTest, AxisSmoothing) {
  // Dead zone 0.25, scale 2, snap 0.0625, fast rate 0.25, slow rate 0.5.
  struct Case {
    const char* what;
    float stick, old, expected;
  };
  // First row: the target is (0.5 - 0.25) * 2 = 0.5, and a quarter of the way from 0 gives 0.125.
  // In the second the same target lies below the old 1, so half the difference is taken and 0.75
  // remains.
  const Case cases[] = {
      {"growing magnitude approaches at the fast rate", 0.5f, 0.0f, 0.125f},
      {"shrinking magnitude approaches at the slow rate", 0.5f, 1.0f, 0.75f},
      {"inside the dead zone the target is 0", 0.125f, 1.0f, 0.5f},
      {"the top value caps the stick", 2.0f, 0.0f, 0.375f},
      {"exactly K0 takes the negative side", 0.0f, 0.0f, 0.0625f},
      {"negative stick", -0.5f, 0.0f, -0.125f},
      {"below the bottom threshold", -3.0f, 0.0f, -0.375f},
      {"a difference of exactly the snap still approaches", 0.53125f, 0.5f, 0.515625f},
      {"a difference below the snap takes the new value", 0.515625f, 0.5f, 0.53125f},
  };
  // Racer 2's pad is cast record 5.
  put_u32(0x83426238 + 8, 1);
  put_u32(0x83426248 + 8, 5);
  // Cast records are 44 bytes long; the stick for axis a is at +28 and the one for axis b at +32.
  const uint32_t cast = 0x834A3508 + 44 * 5;
  const uint32_t s = state(2);
  put_u32(s + kRacer, 2);
  for (const Case& c : cases) {
    for (const bool second : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (second ? " (axis b)" : " (axis a)"));
      const uint32_t field = second ? kAxisB : kAxisA, other = second ? kAxisA : kAxisB;
      put_f32(cast + (second ? 32 : 28), c.stick);
      put_f32(cast + (second ? 28 : 32), 0.5f);  // the other axis aims at 0.5
      put_f32(s + field, c.old);
      // A stick of 0.5 has the target 0.5, so an axis already at 0.5 must not move while the other
      // one is tested.
      put_f32(s + other, 0.5f);
      ctx.r3 = s;
      sub_8242E050(ctx, base);
      EXPECT_EQ(f32(s + field), c.expected);
      EXPECT_EQ(f32(s + other), 0.5f) << "the other axis is already there";
    }
  }
}

}  // namespace
}  // namespace velra::test
