// The pad-steered free-view camera of track slot 1 (kind 17).
#include <cmath>
#include <cstring>

#include "scene/scene_timeline/track_slot_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Drives the update of a camera that the pad steers while its own slot is displayed and that
// follows slot 0 while that one is. SetUp puts slot 1 on display, in the right mode and with
// limits too wide to interfere; each test then changes the pad record, the slots or the global
// words and calls run. Results are read from slot 1's goal view and from a few globals, such as
// the height above ground and the aimed character. Those keep their values between runs, so tests
// with several cases put back whatever the previous case has changed.
class FreeViewCameraTest : public TrackSlotTest {
 protected:
  static constexpr uint32_t kPad = 0x834A3508;  // record 0, the first cast slot's
  static constexpr uint32_t kSceneTable = 0x83E48000, kGround = kCodeBase + 0x1F48;
  static constexpr uint32_t kObstacles = 0x83E48100, kExtraList = 0x83E48200;
  static constexpr uint32_t kLimits = 0x839F19C0, kHeight = 0x83983E78;
  static constexpr uint32_t kAimCharacter = 0x82D791E8, kLensReset = 0x83983E74;
  static constexpr float kGroundLevel = 0.5f;

  void SetUp() override {
    TrackSlotTest::SetUp();
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);
    put_u8(0x833B4C68, 1);  // free-view mode
    // The analog shaping passes a stick value through unchanged.
    put_f32(0x82200800, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    // Scales, rates and the aim speeds (A held: 0.25, the second word's A: K1).
    put_f32(0x821CE554, 0.5f);   // forward scale
    put_f32(0x8228A5C0, 2.0f);   // side scale
    put_f32(0x82E20758, 0.25f);  // pitch rate
    put_f32(0x82E2075C, 0.5f);   // yaw rate
    put_f32(0x82064494, 0.25f);
    put_f32(0x820BD90C, 0.5f);
    // The last hex digit of the address sets the factor: 0x821CD504 gets 1 + 4/16 = 1.25 and
    // 0x821CE5A0 gets 1, so swapping these two would show in the steering test.
    for (const uint32_t a : {0x821CB0B8u, 0x8228BBA8u, 0x821CE10Cu, 0x821CD504u, 0x821CE5A0u})
      put_f32(a, 1.0f + static_cast<float>(a & 0xF) / 16.0f);
    // Wide limits: height up to 100, pitch within 1.5, roll 10, angle of view 0..10.
    const float limits[8] = {0, 100, -1.5f, 1.5f, -10, 10, 0, 10};
    for (uint32_t i = 0; i < 8; ++i) put_f32(kLimits + 4 * i, limits[i]);
    put_u32(0x82E2DB50, kSceneTable);
    // The update finds the ground function through the table entry at byte 44. The function
    // returns its height in f1, so the ground is at 0.5 everywhere.
    put_u32(kSceneTable + 44, kGround);
    fake(
        kGround, +[](PPCContext& c, uint8_t*) { c.f1 = kGroundLevel; });

    for (int i = 0; i < 2; ++i) {
      slot(i).slotIndex = i;
      slot(i).active = 1;
      slot(i).mode = 17;
    }
    // With slot 1 displayed the update steers; tests that need it to follow slot 0 set this to 0.
    player().currentSlot = 1;
    put_goal_eye(1.0f, 3.5f, 2.0f);
    put_f32(kHeight, 3.0f);
  }

  // The height of 3.5 used by the tests equals the stored height of 3 plus the ground at 0.5, so
  // an update without movement leaves the eye where it is.
  void put_goal_eye(float x, float y, float z) {
    slot(1).secondCamera.eye = {x, y, z, 1.0f};
    slot(1).secondCamera.pitch = 0.25f;
    slot(1).secondCamera.yaw = 0.5f;
    slot(1).secondCamera.distance = 4.0f;
  }
  void run(int i = 1) {
    ctx.r3 = slot_at(i);
    sub_8242AD90(ctx, base);
  }
  // x0 turns the yaw, x1 the pitch, x2 moves the eye sideways and x3 moves it forward.
  void stick(float x0, float x1, float x2, float x3) {
    const float v[4] = {x0, x1, x2, x3};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kPad + 20 + 4 * i, v[i]);
  }
  void present(uint32_t character, bool on) { put_u8(0x833B8520 + 152 * character + 10, on); }
  st::CameraView& goal() { return slot(1).secondCamera; }
};

TEST_F(FreeViewCameraTest, EndsItselfOutsideSlotOneOrTheFreeViewMode) {
  // Only slot 1 with mode byte 1 stays active. Otherwise the update clears both the active flag
  // and the mode argument, which is set to 5 beforehand so that the clearing can be seen.
  const struct {
    const char* what;
    int index;
    uint8_t mode;
    int32_t active;
  } cases[] = {{"slot 0", 0, 1, 0},
               {"slot 2", 2, 1, 0},
               {"mode byte 0", 1, 0, 0},
               {"slot 1, mode 1", 1, 1, 1}};
  for (const auto& c : cases) {
    slot(c.index).slotIndex = c.index;
    slot(c.index).active = 1;
    slot(c.index).mode_argument = 5;
    slot(c.index).current_slot = 1;
    put_u8(0x833B4C68, c.mode);
    run(c.index);
    EXPECT_EQ(int32_t(slot(c.index).active), c.active) << c.what;
    EXPECT_EQ(int32_t(slot(c.index).mode_argument), c.active ? 5 : 0) << c.what;
  }
  // Through the kind dispatcher: kind 17 in slot 0 ends on its first update.
  put_u8(0x833B4C68, 1);
  init_slot(0);
  // Set after init_slot, so that nothing the initialisation writes can replace the kind the
  // dispatcher reads.
  slot(0).mode = 17;
  const auto goal_before = bytes(slot_at(0) + 64, 64);
  ctx.r3 = slot_at(0);
  sub_8241EB78(ctx, base);
  EXPECT_EQ(int32_t(slot(0).active), 0);
  EXPECT_EQ(int32_t(slot(0).current_slot), 0);
  EXPECT_EQ(bytes(slot_at(0) + 64, 64), goal_before) << "nothing else is written";
}

TEST_F(FreeViewCameraTest, SteeringMovesTheEyeInTheHeadingAndTurnsTheView) {
  // Movement follows the evaluated camera's yaw, not the goal's. The goal's yaw is 0.5 here, and
  // using it would spread each step over both x and z.
  slot(1).camera.yaw = 0.0f;  // heading of the evaluated camera: side is +x, forward -z
  stick(0.5f, 0.25f, 0.75f, 1.0f);
  const auto goal_before = bytes(slot_at(1) + 64, 64);
  run();
  EXPECT_EQ(bytes(0x839F1BF0, 64), goal_before) << "the previous goal is the goal on entry";
  // Side stick 0.75 times scale 2 moves x from 1 to 2.5; on the next line, forward stick 1 times
  // scale 0.5 moves z from 2 to 1.5.
  EXPECT_EQ(float(goal().eye.x), 1.0f + 0.75f * 2.0f);
  EXPECT_EQ(float(goal().eye.z), 2.0f - 1.0f * 0.5f);
  EXPECT_EQ(float(goal().eye.y), 3.0f + kGroundLevel) << "height above the ground";
  // Both turns subtract stick times rate: the pitch goes from 0.25 to 0.1875 and the yaw from 0.5
  // to 0.25.
  EXPECT_EQ(float(goal().pitch), 0.25f - 0.25f * 0.25f);
  EXPECT_EQ(float(goal().yaw), 0.5f - 0.5f * 0.5f);
  EXPECT_EQ(int32_t(slot(1).orbit_direction), 2);
  EXPECT_EQ(int32_t(slot(1).framing_selector), 2);
  EXPECT_EQ(int32_t(slot(1).moveTriggerEnable), 1);
  EXPECT_EQ(int32_t(slot(1).moveTriggerBlock), 0);
  // Record mode 2 placed the target in front of the eye.
  const float h = 4.0f * std::cos(float(goal().pitch));
  // The target is placed from the new angles and the distance of 4: h is about 3.93, so its x is
  // about 2.5 - 0.97 = 1.53.
  EXPECT_NEAR(float(goal().target.x), float(goal().eye.x) - std::sin(float(goal().yaw)) * h, 1e-5);
  EXPECT_EQ(float(goal().orbit_c), float(goal().roll));
  const float divisor = f32(0x8228BBA8);
  EXPECT_EQ(float(slot(1).cameraDefaultsA[8]), divisor * f32(0x821CD504));
  EXPECT_EQ(float(slot(1).cameraDefaultsA[11]), divisor * f32(0x821CE5A0));
}

TEST_F(FreeViewCameraTest, TurningIsHeldWhileAimingOrByTheFourHoldWords) {
  // Turning is held while the first two words are set, the third is clear and the counter is below
  // 60. 59 still holds and 60 lets go; holding the aim button stops the stick turn by itself.
  const struct {
    const char* what;
    uint32_t buttons;
    uint32_t a, b, c, counter;
    bool turns;
  } cases[] = {
      {"free", 0, 0, 0, 0, 0, true},           {"aiming", 0x1000, 0, 0, 0, 0, false},
      {"hold words", 0, 1, 1, 0, 59, false},   {"counter at 60", 0, 1, 1, 0, 60, true},
      {"third word set", 0, 1, 1, 1, 0, true}, {"first word clear", 0, 0, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    // The yaw must start at 0.5 in each case. After the first one it is 0.25, and a held case
    // starting there would look as if it had turned.
    put_goal_eye(1.0f, 3.5f, 2.0f);
    stick(0.5f, 0.25f, 0.0f, 0.0f);
    put_u32(kPad, c.buttons);
    put_u32(0x83984904, c.a);
    put_u32(0x82E25E74, c.b);
    put_u32(0x82E25E1C, c.c);
    put_u32(0x82E25E80, c.counter);
    run();
    EXPECT_EQ(float(goal().yaw) != 0.5f, c.turns) << c.what;
  }
}

TEST_F(FreeViewCameraTest, AimStepsToTheNextPresentCharacterAndBackWhenNobodyIs) {
  // Stick turns that aiming must not add; the strong press is the second
  // button word's A.
  stick(0.5f, 0.25f, 0.0f, 0.0f);
  put_u32(kPad + 8, 0x1000);
  // The search starts after the current character and wraps past 3. From 1 with presence 0x9
  // (characters 0 and 3) it skips 2 and stops at 3; with only character 2 present it comes round
  // to 2 again.
  const struct {
    const char* what;
    uint32_t start;
    uint8_t presence;  // bit k: character k present
    uint32_t aimed;
  } cases[] = {
      {"nobody", 2, 0x0, 2},     {"nobody, from 3", 3, 0x0, 3}, {"next present", 1, 0x9, 3},
      {"wraps to 0", 3, 0x9, 0}, {"only itself", 2, 0x4, 2},
  };
  for (const auto& c : cases) {
    for (uint32_t k = 0; k < 4; ++k) present(k, (c.presence >> k) & 1);
    put_goal_eye(1.0f, 3.5f, 2.0f);
    put_u32(kAimCharacter, c.start);
    put_u32(kLensReset, 1);
    run();
    EXPECT_EQ(u32(kAimCharacter), c.aimed) << c.what;
    EXPECT_EQ(u32(kLensReset), 0u) << c.what;
    // Only checked with nobody present, since aiming at a character turns the view by itself.
    if (c.presence == 0) {
      EXPECT_EQ(float(goal().yaw), 0.5f) << c.what << ": aiming at nobody leaves the view";
    }
  }
}

TEST_F(FreeViewCameraTest, AimingLooksFromTheEyeAtTheCharacter) {
  put_f32(0x8228B9D8, 1.0f);  // the aim offsets' approach divisor
  present(2, true);
  put_u32(kAimCharacter, 2);
  put_u32(kPad, 0x1000);  // aim held, no switch
  const uint32_t body = 0x833B5310 + 2048 * 2 + 48;
  const float p[4] = {4.0f, 1.5f, 6.0f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) put_f32(body + 4 * i, p[i]);
  stick(0.5f, 0.25f, 0.0f, 0.0f);
  run();
  // The eye stays at (1, 3.5, 2), so the offsets are -3, 2 and -4. The horizontal distance is 5,
  // the pitch atan2(2, 5) and the distance the root of 29, about 5.39.
  const float dx = float(goal().eye.x) - 4.0f, dy = float(goal().eye.y) - 1.5f,
              dz = float(goal().eye.z) - 6.0f;
  EXPECT_NEAR(float(goal().yaw), std::atan2(dx, dz), 1e-6);
  EXPECT_NEAR(float(goal().pitch), std::atan2(dy, std::sqrt(dx * dx + dz * dz)), 1e-6);
  EXPECT_NEAR(float(goal().distance), std::sqrt(dx * dx + dy * dy + dz * dz), 1e-5);
  EXPECT_NEAR(float(goal().target.x), 4.0f, 1e-5) << "the goal looks at the character";
  EXPECT_NEAR(float(goal().target.z), 6.0f, 1e-5);
}

TEST_F(FreeViewCameraTest, RestartSnapsAndTakesOverSlotZero) {
  // The pattern repeats every 7 bytes, so the 64-byte views differ: the source view starts with
  // 0x40 and the goal view with 0x41. A copy taken from the goal would therefore be noticed.
  for (uint32_t i = 0; i < 192; ++i) put_u8(slot_at(0) + i, static_cast<uint8_t>(0x40 + i % 7));
  ctx.r3 = slot_at(2);
  sub_8241ABD8(ctx, base);  // the defaults, for comparison
  slot(1).restartRequest = 1;
  player().currentSlot = 0;
  // Following would otherwise write over slot 1 after the restart and hide what the restart itself
  // had copied.
  slot(1).current_slot = 1;  // followed already: no copy after the restart
  put_f32(0x83983E84, 9.0f);
  put_u32(0x83983E8C, 1);
  run();
  EXPECT_EQ(bytes(slot_at(1), 64), bytes(slot_at(0), 64)) << "slot 0's source";
  EXPECT_EQ(bytes(slot_at(1) + 192, 64), bytes(slot_at(0) + 192, 64)) << "slot 0's evaluated";
  EXPECT_EQ(int32_t(slot(1).moveTriggerBlock), 1);
  EXPECT_EQ(int32_t(slot(1).moveTriggerEnable), 1);
  EXPECT_EQ(int32_t(slot(1).autoShot), 0);
  EXPECT_EQ(int32_t(slot(1).mode_word), 0);
  EXPECT_EQ(int32_t(slot(1).scriptOffsetOn), 1);
  // The restart also clears the free-look offset and the switch that freezes it, set to 9 and 1
  // above.
  EXPECT_EQ(f32(0x83983E84), 0.0f);
  EXPECT_EQ(u32(0x83983E8C), 0u);
  const auto& d = slot(2);
  const auto& s = slot(1);
  // Slot 2 holds the unscaled defaults, so each check below compares one entry with its default
  // times the factor for that entry.
  const float small = f32(0x82064494);
  EXPECT_EQ(float(s.cameraDefaultsB[0]), float(d.cameraDefaultsB[0]) * small);
  EXPECT_EQ(float(s.cameraDefaultsB[5]), float(d.cameraDefaultsB[5]) * f32(0x821CB0B8));
  EXPECT_EQ(float(s.cameraDefaultsB[9]), float(d.cameraDefaultsB[9]) * f32(0x821CB0B8));
  EXPECT_EQ(float(s.cameraDefaultsB[12]), float(d.cameraDefaultsB[12]) * small);
  EXPECT_EQ(float(s.cameraDefaultsA[0]), float(d.cameraDefaultsA[0]) * f32(0x8228A5C0));
  EXPECT_EQ(float(s.cameraDefaultsA[4]), float(d.cameraDefaultsA[4])) << "target row unscaled";
  EXPECT_EQ(float(s.cameraDefaultsA[13]), float(d.cameraDefaultsA[13]) * small);
}

TEST_F(FreeViewCameraTest, FollowingMirrorsSlotZeroAndMeasuresTheHeight) {
  // Displaying slot 0 turns the update from steering to following.
  player().currentSlot = 0;
  slot(0).camera.eye = {2.0f, 6.0f, -3.0f, 1.0f};
  slot(0).camera.target = {1.0f, 1.0f, 1.0f, 1.0f};
  slot(0).camera.fieldOfView = 0.5f;
  put_f32(0x82D791E4, 3.0f);  // lens value
  put_f32(0x821CE4A4, 1.0f);  // its two factors
  put_f32(0x821CE4C8, 1.0f);
  put_u32(kLensReset, 1);
  run();
  EXPECT_EQ(bytes(slot_at(1), 48), bytes(slot_at(0) + 192, 48)) << "source is slot 0's evaluated";
  EXPECT_EQ(int32_t(slot(1).moveTriggerEnable), 0);
  // The height is measured again from the followed eye, 6 - 0.5 = 5.5, so that steering can carry
  // on from there.
  EXPECT_EQ(f32(kHeight), 6.0f - kGroundLevel);
  EXPECT_EQ(float(goal().eye.y), 6.0f);
  EXPECT_EQ(float(goal().target.z), 1.0f);
  EXPECT_EQ(int32_t(slot(1).orbit_direction), 1);
  // The expected angle of view comes from the same lens function applied to the lens value of 3,
  // not from slot 0's 0.5. The update stores it in all three views of the slot.
  ctx.f1 = 3.0f;
  sub_8242A608(ctx, base);
  const float view = static_cast<float>(ctx.f1);
  EXPECT_EQ(float(goal().fieldOfView), view);
  EXPECT_EQ(float(slot(1).guideCamera.fieldOfView), view);
  EXPECT_EQ(float(slot(1).camera.fieldOfView), view);
  EXPECT_EQ(u32(kLensReset), 1u) << "only steering clears the lens reset";

  // Once the slot has been the displayed one, following copies nothing.
  slot(1).current_slot = 1;
  slot(0).camera.eye.x = 7.0f;
  run();
  // The source keeps the x of 2 from the first run although slot 0's eye has moved to 7.
  EXPECT_EQ(float(slot(1).guideCamera.eye.x), 2.0f);
}

TEST_F(FreeViewCameraTest, ObstaclesOfTheLocationAndTheExtraListPushTheEye) {
  put_u8(0x833B745F, 1);
  // This byte picks entry 3 of the location table, whose 8-byte entries hold an array address and
  // a count.
  put_u8(0x833B851C + 1, 3);
  const float circle[8] = {0.0f, 0.0f, 2.0f, 1.0f, 2.0f, 2.0f, 0.0f, 100.0f};
  // It spans x from 1.5 to 5.5, so the eye at 1 is outside it until the first obstacle has pushed
  // the eye to 2.
  const float second[8] = {3.5f, 0.0f, 2.0f, 1.0f, 2.0f, 2.0f, 0.0f, 100.0f};
  for (uint32_t i = 0; i < 8; ++i) {
    put_f32(kObstacles + 4 * i, circle[i]);
    put_f32(kObstacles + 32 + 4 * i, second[i]);
  }
  // The location's obstacles come first and the extra list gets the moved eye. In the last case
  // the eye goes from 1 to 0 + 2 = 2, which is inside the second circle, and from there to 3.5 - 2
  // = 1.5. An extra list with a count but no array is skipped.
  const struct {
    const char* what;
    uint32_t location_count, extra_array, extra_count;
    float x;
  } cases[] = {
      {"location list", 1, 0, 0, 2.0f},
      {"none listed", 0, 0, 0, 1.0f},
      {"extra list without an array", 0, 0, 1, 1.0f},
      {"extra list: the pushed eye meets its obstacle", 1, kObstacles + 32, 1, 1.5f},
  };
  for (const auto& c : cases) {
    put_u32(0x82E205C8 + 8 * 3, kObstacles);
    put_u32(0x82E205C8 + 8 * 3 + 4, c.location_count);
    put_u32(kExtraList, c.extra_array);
    put_u32(kExtraList + 4, c.extra_count);
    put_u32(0x83983E90, kExtraList);
    // Puts the eye back, since the push of the previous case stays in the goal.
    put_goal_eye(1.0f, 3.5f, 2.0f);
    run();
    EXPECT_NEAR(float(goal().eye.x), c.x, 2e-6) << c.what;
    EXPECT_NEAR(float(goal().eye.z), 2.0f, 2e-6) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
