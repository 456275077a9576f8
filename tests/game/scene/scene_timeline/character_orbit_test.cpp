// The character orbit camera of mode 39: target over character 0 on the
// ground, distance from the joint height, yaw turned outside the dead zone.
#include <bit>
#include <cmath>
#include <limits>

#include "track_slot_test.h"

namespace velra::test {
namespace {

// The tests run one guest routine on slot 0 and read back the slot's guide camera and control
// words. The fixture supplies the constants, character 0's position and a fake ground query
// reached through the scene's function table. Each run takes its target height from that query,
// its distance from the joint height and its yaw step from the input word. The camera and control
// words persist between runs, so the tests set the state they depend on before running again.
constexpr uint32_t kScene = 0x82E2DB50, kSceneTable = 0x83E41000;
constexpr uint32_t kGroundQuery = kCodeBase + 0x1F80;
constexpr uint32_t kJoint2Y = 0x833B5310 + 0xB0 + 4;
constexpr uint32_t kInput = 0x834A3524;
// The rest value is deliberately not zero, so a field loaded from K0 can be told from one that was
// merely zeroed.
constexpr float kRestValue = 0.375f, kGround = 2.0f, kTargetHeight = 1.5f;
constexpr float kPerHeight = 0.3f, kPerInput = 0.1f, kBase = 5.0f;

class CharacterOrbitTest : public TrackSlotTest {
 protected:
  void SetUp() override {
    TrackSlotTest::SetUp();
    put_f32(st::kK0, kRestValue);
    put_f32(0x82064494, 9.0f);
    put_f32(0x8228BD04, kTargetHeight);
    put_f32(0x821CE4A4, kPerHeight);
    put_f32(0x821CE4BC, kPerInput);
    // The dead-zone edges are doubles; 0.25 is exact in both float and double, so the edge cases
    // below hit them precisely.
    guest::store_f64(base, 0x823EC0B8, -0.25);
    guest::store_f64(base, 0x823EC0B0, 0.25);
    put_f32(0x833B852C, 4.0f);   // character 0 x
    put_f32(0x833B8534, -6.0f);  // character 0 z
    put_u32(kScene, kSceneTable);
    put_u32(kSceneTable + 44, kGroundQuery);
    // The query receives x and z and hands the ground height back in f1, the register that carried
    // x in.
    fake(kGroundQuery, [this](PPCContext& c, uint8_t*) {
      ++queries;
      EXPECT_EQ(static_cast<uint32_t>(c.r3), kScene);
      EXPECT_EQ(c.f1, 4.0);
      EXPECT_EQ(c.f2, -6.0);
      EXPECT_EQ(c.f3, 9.0);
      EXPECT_EQ(c.r6, 0u);
      c.f1 = kGround;
    });
    slot(0).default_distance = kBase;
  }

  void run() {
    ctx.r3 = slot_at(0);
    // The routine must give back the stack pointer it was called with.
    const uint64_t sp = ctx.r1;
    sub_8241EEE8(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
  }

  // Counted by the fake query; a test zeroes it before a run to check that the ground is asked
  // exactly once.
  int queries = 0;
};

TEST_F(CharacterOrbitTest, TargetOverGroundAndDistanceFromJointHeight) {
  // 1.5 above a ground of 2 puts the target at 3.5. A joint 0.7 above that adds 0.7 x 0.3 to the
  // base distance, about 5.21; at or below the target the base of 5 stays.
  const float a = kTargetHeight + kGround;
  struct Case {
    const char* what;
    float joint_y;
    float distance;
  } cases[] = {
      {"joint below the target", a - 1.0f, kBase},
      {"joint at the target", a, kBase},
      {"joint above by 0.7: one rounding", a + 0.7f, guest::fma(a + 0.7f - a, kPerHeight, kBase)},
      {"NaN joint height", std::numeric_limits<float>::quiet_NaN(),
       std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts non-zero because the routine must reset it to 0.
    slot(0).mode_argument = 3;
    put_f32(kJoint2Y, c.joint_y);
    put_f32(kInput, 0.0f);
    queries = 0;
    run();
    EXPECT_EQ(queries, 1);
    const st::CameraView& v = slot(0).guideCamera;
    EXPECT_EQ(static_cast<int32_t>(slot(0).mode_argument), 0);
    EXPECT_EQ(float(v.target.x), 4.0f);
    EXPECT_EQ(float(v.target.y), a);
    EXPECT_EQ(float(v.target.z), -6.0f);
    for (float f : {float(v.pitch), float(v.orbit_c), float(v.roll)}) EXPECT_EQ(f, kRestValue);
    // NaN never compares equal, so it needs its own check; the other distances are compared bit
    // for bit, which would expose a separately rounded multiply and add.
    if (std::isnan(c.distance)) {
      EXPECT_TRUE(std::isnan(float(v.distance)));
    } else {
      EXPECT_EQ(bits(float(v.distance)), bits(c.distance));
    }
  }
}

// Both edges belong to the dead zone, and a NaN input also leaves the yaw alone. Outside it the
// whole input counts, not just the excess over the edge: 0.75 x 0.1 turns 1 into about 1.075. A
// set hold word overrides the input and loads the rest value.
TEST_F(CharacterOrbitTest, YawTurnsOnlyOutsideTheDeadZoneOrRestsWhileHeld) {
  struct Case {
    const char* what;
    int32_t hold;
    float input;
    float yaw;
  } cases[] = {
      {"inside", 0, 0.1f, 1.0f},
      {"on the low edge", 0, -0.25f, 1.0f},
      {"on the high edge", 0, 0.25f, 1.0f},
      {"below", 0, -0.5f, guest::fma(-0.5f, kPerInput, 1.0f)},
      {"above", 0, 0.75f, guest::fma(0.75f, kPerInput, 1.0f)},
      {"NaN input", 0, std::numeric_limits<float>::quiet_NaN(), 1.0f},
      {"held", 1, 0.75f, kRestValue},
  };
  put_f32(kJoint2Y, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The turn is added to the stored yaw, so without this reset the cases would accumulate.
    slot(0).guideCamera.yaw = 1.0f;
    slot(0).mode_reentered = c.hold;
    put_f32(kInput, c.input);
    run();
    EXPECT_EQ(bits(float(slot(0).guideCamera.yaw)), bits(c.yaw));
  }
}

TEST_F(CharacterOrbitTest, RestartResetsControlWordsElseTriggersCleared) {
  st::SceneTrackSlot& s = slot(0);
  // 7 is neither of the values the routine writes, so an untouched word stays distinguishable from
  // one set to 0 or 1.
  auto fill = [&] {
    for (auto* w : {&s.autoShot, &s.mode_word, &s.framing_selector, &s.orbit_direction,
                    &s.mode_state[0], &s.mode_state[1], &s.mode_state[2], &s.mode_state[4],
                    &s.scriptOffsetOn, &s.moveTriggerEnable, &s.moveTriggerBlock, &s.mode_state[3]})
      *w = 7;
  };
  fill();
  s.restartRequest = 0;
  run();
  EXPECT_EQ(static_cast<int32_t>(s.moveTriggerEnable), 0);
  EXPECT_EQ(static_cast<int32_t>(s.moveTriggerBlock), 0);
  EXPECT_EQ(static_cast<int32_t>(s.autoShot), 7);
  EXPECT_EQ(static_cast<int32_t>(s.scriptOffsetOn), 7);

  // Refilled because the first run already zeroed the two trigger words; the values below must
  // come from the restart path.
  fill();
  s.restartRequest = 1;
  run();
  for (auto* w : {&s.autoShot, &s.mode_word, &s.framing_selector, &s.orbit_direction,
                  &s.mode_state[0], &s.mode_state[1], &s.mode_state[2], &s.mode_state[4]})
    EXPECT_EQ(static_cast<int32_t>(*w), 0);
  // A restart sets these three words to 1, while the same two triggers go to 0 without a restart.
  EXPECT_EQ(static_cast<int32_t>(s.moveTriggerEnable), 1);
  EXPECT_EQ(static_cast<int32_t>(s.moveTriggerBlock), 1);
  EXPECT_EQ(static_cast<int32_t>(s.scriptOffsetOn), 1);
}

}  // namespace
}  // namespace velra::test
