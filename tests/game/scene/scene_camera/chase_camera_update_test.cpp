// The chase camera's update: the heading lag, the eye's leash, vertical step,
// pull and floor, the lift, the distance offset, the focused racer's axis
// values and orbit about its pivot.
#include "chase_camera_test.h"

namespace velra::test {
namespace {

class ChaseCameraUpdateTest : public ChaseCameraTest {
 protected:
  static constexpr V kCraft = {8.0f, 2.0f, kCraftZ, 0.0f};
  // With heading 0, axis 0 and no lift: the desired eye and look-at point.
  static constexpr V kEyeGoal = {8.0f, 3.0f, 12.0f, 1.0f};
  static constexpr V kLookGoal = {8.0f, 2.5f, 19.0f, 1.0f};

  // Racer r at rest behind its craft, heading 0, indices 0.
  void start(uint32_t racer) {
    place_craft(racer, kCraft);
    put_v(state(racer) + kBase, kCraft);
    put_v(state(racer) + kRotation, {0.0f, 0.0f, 0.0f, 0.0f});
    reset(racer, kCraft, 0.0f, 0.0f);
    put_u32(state(racer) + kPositionIndex, 0);
    put_u32(state(racer) + kHeadingIndex, 0);
    put_u32(state(racer) + kTiltIndex, 0);
  }
};

TEST_F(ChaseCameraUpdateTest, TheHeadingLagsThreeUpdatesBehindTheCraft) {
  start(1);
  const float quarter = static_cast<float>(kPi / 2);
  const float headings[] = {quarter, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // The look-at point follows its goal in x fully: 3 sin(h) beside the craft.
  const float offsets[] = {0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    put_f32(craft(1) + 148, headings[k]);
    update(1);
    EXPECT_NEAR(f32(kLookAtOut), kCraft[0] + offsets[k], 1e-4);
    EXPECT_EQ(f32(state(1) + kHeadingRing + 4 * (k % 4)), headings[k]) << "written in turn";
    EXPECT_EQ(u32(state(1) + kHeadingIndex), static_cast<uint32_t>((k + 1) % 4));
    EXPECT_EQ(u32(state(1) + kTiltIndex), static_cast<uint32_t>(k + 1));
    EXPECT_EQ(u32(state(1) + kPositionIndex), 0u);
  }
  EXPECT_EQ(f32(state(1) + kHeadingRing + 16), 0.0f) << "only four headings make the ring";
}

TEST_F(ChaseCameraUpdateTest, EyeFollowsWithLeashStepAndPull) {
  // Leash from 2 (squared 4), kept length 0.5; vertical leash 0.5, step
  // factor 0.5 clamped to +-0.25; pull 0.125 in x and z, 0.25 in y clamped to
  // +-0.25.
  struct Case {
    const char* what;
    V from_goal;  // E_prev - desired eye
    V moved;      // E - E_prev
  };
  const Case cases[] = {
      {"inside the leash only the pull moves x and z", {1, 0, 1, 0}, {-0.125f, 0, -0.125f, 0}},
      {"beyond the leash to its kept length, then the pull", {4, 0, 0, 0}, {-4, 0, 0, 0}},
      {"a rise within the vertical leash: pull only", {0, -0.5f, 0, 0}, {0, 0.125f, 0, 0}},
      {"a rise beyond: clamped step and clamped pull", {0, -2, 0, 0}, {0, 0.5f, 0, 0}},
      {"a drop beyond: both clamped low", {0, 2, 0, 0}, {0, -0.5f, 0, 0}},
      {"at the goal nothing moves", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(1);
    const V from = add(kEyeGoal, c.from_goal);
    put_v(state(1) + kEye, from);
    update(1);
    expect_xyz(v(kEyeOut), add(from, c.moved), "eye");
    expect_xyz(v(state(1) + kEye), add(from, c.moved), "the state keeps it");
    expect_xyz(v(kLookAtOut), kLookGoal, "look-at");
  }
}

TEST_F(ChaseCameraUpdateTest, EyeIsPushedTowardTheFloorOverGroundAndWater) {
  // The eye stays at y = 3; floor = max(ground, water) + 0.25, pushed a
  // quarter of the way.
  struct Case {
    const char* what;
    float ground, water, y;
  };
  const Case cases[] = {
      {"ground", 3.25f, kFar, 3.125f},
      {"water", kFar, 3.75f, 3.25f},
      {"the higher of the two", 3.75f, 3.25f, 3.25f},
      {"exactly on the floor stays", 2.75f, 2.5f, 3.0f},
  };
  // The water stands at c.water only on the focused racer's surface (the
  // word 7, surface 3) in buffer (counter + 1) mod 2.
  put_u32(kWater, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(1);
    eye_ground = c.ground;
    place_water_buffer(base, 3, 1, c.water, kFar);
    ground_calls.clear();
    update(1);
    EXPECT_EQ(f32(kEyeOut + 4), c.y);
    ASSERT_EQ(ground_calls.size(), 2u) << "the craft's point, then the eye";
    EXPECT_EQ(ground_calls[1].x, kEyeGoal[0]);
    EXPECT_EQ(ground_calls[1].z, kEyeGoal[2]);
  }
}

TEST_F(ChaseCameraUpdateTest, LiftAndDistanceOffset) {
  start(1);
  put_u32(race(1) + 80, 1);
  put_f32(craft(1) + 100, 0.5f);  // rising
  update(1);
  expect_xyz(v(state(1) + kLift), {0.0f, 0.5f, 1.5f, 0.0f}, "take-off");
  put_f32(craft(1) + 100, 0.0f);
  update(1);
  expect_xyz(v(state(1) + kLift), {0.0f, 0.25f, 0.75f, 0.0f}, "decays");
  put_u32(race(1) + 80, 0);
  update(1);
  expect_xyz(v(state(1) + kLift), {0.0f, 0.0f, 0.0f, 0.0f}, "cleared on the water");

  // Target = clamp(level / 4); approached by half, at once within 0.01.
  struct Case {
    int32_t level;
    float old, expected;
  };
  const Case cases[] = {{2, 0.0f, 0.25f}, {8, 0.0f, 0.5f}, {-4, 0.5f, 0.25f}, {2, 0.495f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    put_u32(race(1) + 724, static_cast<uint32_t>(c.level));
    put_f32(state(1) + kDistanceOffset, c.old);
    update(1);
    EXPECT_EQ(f32(state(1) + kDistanceOffset), c.expected);
  }
}

TEST_F(ChaseCameraUpdateTest, RollAndViewCellsAndTheRiderBlend) {
  start(1);
  put_f32(kRollOut, 9.0f);
  put_f32(kViewOut, 9.0f);
  // Off the craft: the followed point is drawn halfway to a quarter of
  // craft + rider; the angles stay.
  put_u32(race(1) + 72, 11);
  put_u32(race(1) + 648, 3);
  put_f32(kCharacters + 152 + 16, 2.0f);  // rider at (0, 2, 0)
  put_f32(craft(1) + 148, 1.0f);
  update(1);
  EXPECT_EQ(f32(kRollOut), 0.0f);
  EXPECT_EQ(f32(kViewOut), kExtraBase);
  expect_xyz(v(state(1) + kBase), {5.0f, 1.5f, 10.0f, 0.0f}, "drawn to the rider");
  EXPECT_EQ(f32(state(1) + kRotation + 4), 0.0f);
  EXPECT_EQ(f32(state(1) + kPositionRing), 5.0f);
  // Back on the craft: the lifted craft position and its angles.
  put_u32(race(1) + 648, 5);
  update(1);
  expect_xyz(v(state(1) + kBase), kCraft, "on the craft");
  EXPECT_EQ(f32(state(1) + kRotation + 4), 1.0f);
}

TEST_F(ChaseCameraUpdateTest, AxisValuesOfTheFocusedRacer) {
  // Both pad axes at 0.125 (inside the dead zone): the smoothing aims at 0.
  put_f32(kDefaultCast + 28, 0.125f);
  put_f32(kDefaultCast + 32, 0.125f);
  struct Case {
    const char* what;
    uint32_t focus;
    int32_t race_state, mode, counter;
    float old, a, b;
  };
  const Case cases[] = {
      {"mode 3 approaches 1, b decays", 2, 0, 3, 0, 0.5f, 0.625f, 0.25f},
      {"mode 6, counter 182 (60): a decays, b stays", 2, 0, 6, 182, 0.5f, 0.375f, 0.5f},
      {"mode 6, counter 183 (61): the pad axes", 2, 0, 6, 183, 0.5f, 0.25f, 0.25f},
      {"mode 6, negative counter: a decays", 2, 0, 6, -3, 0.5f, 0.375f, 0.5f},
      {"other modes: the pad axes", 2, 0, 0, 0, 0.5f, 0.25f, 0.25f},
      {"state 11: both decay", 2, 11, 3, 0, 0.5f, 0.25f, 0.25f},
      {"state 11: below the snap both become the low value", 2, 11, 3, 0, 0.0625f, 0.0f, 0.0f},
      {"not focused: unchanged", 7, 0, 3, 0, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(2);
    put_u32(kWater + 20, c.focus);
    put_u32(race(2) + 72, static_cast<uint32_t>(c.race_state));
    put_u32(kAxisWords + 44 * 2, static_cast<uint32_t>(c.mode));
    put_u32(kAxisWords + 44 * 2 + 4, static_cast<uint32_t>(c.counter));
    put_f32(state(2) + kAxisA, c.old);
    put_f32(state(2) + kAxisB, c.old);
    update(2);
    EXPECT_EQ(f32(state(2) + kAxisA), c.a);
    EXPECT_EQ(f32(state(2) + kAxisB), c.b);
  }
}

TEST_F(ChaseCameraUpdateTest, FocusedRacerOrbitsAboutThePivot) {
  // Look-back on racer 0: the result turns half a turn about the pivot, the
  // eye scaled by 0.5 toward it and raised by 0.5, the look-at point lowered
  // by 0.25. The pivot lies 2 ahead of the rider in the craft's frame (the
  // identity); its height is E_prev.y n1.x / n2.x, or E_prev.y when the last
  // view ran along z (n2.x = 0).
  struct Case {
    const char* what;
    float rider_x;
    V eye_prev, look_prev, eye, look_at, eye_result, look_result;
  };
  const Case cases[] = {
      {"view along z: the pivot at the previous eye's height",
       8.0f,
       {8, 2.5f, 12, 1},
       {8, 2.5f, 19, 1},
       {8, 2.625f, 12, 1},
       {8, 2.5f, 19, 1},
       {8, 3.0625f, 12, 0},
       {8, 2.25f, 5, 0}},
      {"view along x: the height from the two directions",
       16.0f,
       {8, 3, 12, 1},
       {12, 3, 12, 1},
       {8, 3, 12, 1},
       {8, 2.75f, 19, 1},
       {20, 0.5f, 12, 0},
       {24, 2.5f, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(0);
    put_u32(kWater + 20, 0);
    put_u32(kDefaultCast, 0x20);  // look-back
    put_f32(kCharacters + 12, c.rider_x);
    put_f32(kCharacters + 16, 2.0f);
    put_f32(kCharacters + 20, 10.0f);
    put_v(state(0) + kEye, c.eye_prev);
    put_v(state(0) + kLookAt, c.look_prev);
    update(0);
    EXPECT_EQ(u32(state(0) + kLookBack), 1u);
    expect_xyz(v(state(0) + kEye), c.eye, "followed eye");
    expect_xyz(v(state(0) + kLookAt), c.look_at, "followed look-at");
    expect_near(v(kEyeOut), c.eye_result, "eye result");
    expect_near(v(kLookAtOut), c.look_result, "look-at result");
  }
}

TEST_F(ChaseCameraUpdateTest, LookBackNeedsTheButtonAndARacingState) {
  struct Case {
    uint32_t buttons;
    int32_t race_state;
    uint32_t look_back;
  };
  const Case cases[] = {{0x20, 10, 1}, {0x20, 11, 0}, {0xDF, 0, 0}};
  for (const Case& c : cases) {
    start(1);
    put_u32(kDefaultCast, c.buttons);
    put_u32(race(1) + 72, static_cast<uint32_t>(c.race_state));
    update(1);
    EXPECT_EQ(u32(state(1) + kLookBack), c.look_back) << c.buttons << " " << c.race_state;
    // Not focused: the results are the followed points.
    EXPECT_EQ(v(kEyeOut), v(state(1) + kEye));
    EXPECT_EQ(v(kLookAtOut), v(state(1) + kLookAt));
  }
}

TEST_F(ChaseCameraUpdateTest, AngleOfViewFromTheCraftSpeed) {
  // a0 = 0.75, speed scale 1/16, threshold -1, selection factor 0.5,
  // difference factor 0.25; o = clamp(speed / 16) K0 + a0, q = o - a0.
  struct Case {
    float k0, speed, view;
  };
  const Case cases[] = {
      {0.0f, 16.0f, 0.75f},    // K0 = 0: always a0
      {2.0f, 4.0f, 0.875f},    // q = 0.5: a0 selected
      {2.0f, 8.0f, 2.0f},      // q = 1: o + 1 selected
      {2.0f, 64.0f, 2.75f},    // the speed clamped to 1: q = 2
      {2.0f, -8.0f, 0.75f},    // a negative speed gives the low value 0
      {-2.0f, 16.0f, -1.25f},  // q = -2: o - 1 selected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k0 << " " << c.speed);
    start(1);
    put_f32(0x823E9434, c.k0);
    put_f32(craft(1) + 60, c.speed);
    update(1);
    EXPECT_EQ(f32(kViewOut), c.view);
    EXPECT_EQ(f32(kRollOut), c.k0);
    put_f32(0x823E9434, 0.0f);
  }
}

TEST_F(ChaseCameraUpdateTest, ResetWordPlacesTheCameraWithTheLastHeading) {
  start(1);
  put_v(state(1) + kEye, {50.0f, 50.0f, 50.0f, 1.0f});
  const float quarter = static_cast<float>(kPi / 2);
  put_f32(craft(1) + 148, quarter);
  put_u32(race(1) + 708, 1);
  update(1);
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(f32(state(1) + kHeadingRing + 4 * i), quarter) << i;
  EXPECT_EQ(f32(state(1) + kRotation + 4), quarter);
  // The reset put the eye behind the craft with heading 0 at (8, 3, 12); the
  // update then follows the goal turned a quarter, (4, 3, 16), on the leash
  // (kept length 0.5) and with the pull (1/8 of the way).
  const double n = std::sqrt(32.0);
  const double moved = 4.0 * ((n - 0.5) / n + 0.125);
  expect_near(v(state(1) + kEye),
              {static_cast<float>(8 - moved), 3.0f, static_cast<float>(12 + moved), 0.0f}, "eye");
}

}  // namespace
}  // namespace velra::test
