// The physics step for a 60-Hz loop, the throttled-fiber warning of the
// watercraft physics and the race intro's countdown and sway angles.
#include <bit>

#include "native60_common.h"
#include "native60_test.h"
#include "race_markers.h"
#include "speed_scaling.h"

namespace velra::test {
namespace {

constexpr uint32_t kPhysicsStep = 0x823EC120;
// The script fiber slot that the throttle check reads; the test below expects a warning for slot 4
// but none for 0, 10, 14, 15 or 24.
constexpr uint32_t kFiberSlot = 0x834A34F8;
constexpr uint32_t kCameraArray = 0x839BC490, kCameraSlot = 0x839BC4B8;
constexpr uint32_t kCamera = 0x40200000;
// Sixteen entries of 680 bytes. The sway test uses the first word of an entry to bring it into
// play and the second as its angle in whole degrees, 0 to 359.
constexpr uint32_t kSway = 0x834237A8;

using SpeedScalingTest = Native60Test;

TEST_F(SpeedScalingTest, PhysicsStepBecomesHalfOnlyInSixtyHertzModeAndOnlyFromItsOwnValue) {
  struct Case {
    const char* scale;
    float constant;
    uint32_t after;
  };
  // 0.008333334 is 1/120, and 0x3B888889 is 1/240. A scale of 0.25 and a constant of 0.01 both
  // leave the word as it was.
  const Case cases[] = {{"0.5", 0.008333334f, 0x3B888889},
                        {"1.0", 0.008333334f, std::bit_cast<uint32_t>(0.008333334f)},
                        {"0.25", 0.008333334f, std::bit_cast<uint32_t>(0.008333334f)},
                        {"0.5", 0.01f, std::bit_cast<uint32_t>(0.01f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.constant);
    set_flag("velra_native60_tick_scale", c.scale);
    put_f32(kPhysicsStep, c.constant);
    native60::ApplyNative60PhysicsStep(base);
    // The second call must find the halved value and leave it; halving again would give 1/480.
    native60::ApplyNative60PhysicsStep(base);
    EXPECT_EQ(u32(kPhysicsStep), c.after);
  }
  EXPECT_EQ(core_lines("physics step scaled").size(), 1u);
}

TEST_F(SpeedScalingTest, AFailedPhysicsStepWriteIsReportedOnceAndNeverRetried) {
  set_flag("velra_native60_tick_scale", "0.5");
  put_f32(kPhysicsStep, 0.008333334f);
  // Only one write is made to fail, so a retry in the second call would succeed and change the
  // constant. The unchanged value proves that none was made.
  native60::FailNextPhysicsStepWriteForTest();
  native60::ApplyNative60PhysicsStep(base);
  native60::ApplyNative60PhysicsStep(base);
  EXPECT_EQ(f32(kPhysicsStep), 0.008333334f);
  EXPECT_EQ(core_lines("physics step: write failed").size(), 1u);
}

TEST_F(SpeedScalingTest, JetPhysicsInAThrottledFiberWarnsFourTimes) {
  set_flag("velra_native60_tick_scale", "0.5");
  set_flag("velra_native60_script_fibers_30hz", "true");
  native60::minigame_update_marker.store(0);
  for (const uint32_t slot : {0u, 10u, 14u, 15u, 24u}) {
    put_u32(kFiberSlot, slot);
    sub_82634EB0(ctx, base);
  }
  EXPECT_TRUE(core_lines("jet physics inside a throttled script fiber").empty());
  put_u32(kFiberSlot, 4);
  // Six calls against a limit of four lines, so the last two are silent.
  for (int i = 0; i < 6; ++i) sub_82634EB0(ctx, base);
  EXPECT_EQ(core_lines("jet physics inside a throttled script fiber").size(), 4u);
}

class JetIntroPacingTest : public Native60Test {
 protected:
  // Puts camera 0 into mode 3, which the countdown pacing requires, and marks the sixteen sway
  // entries with 0xFFFF so that a test has to bring in the entry it wants.
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_tick_scale", "0.5");
    native60::race_update_marker.store(0);
    put_u32(kCameraArray, kCamera);
    put_u32(kCamera + 3580, 3);
    for (uint32_t i = 0; i < 16; ++i) put_u32(kSway + 680 * i, 0x0000FFFF);
  }
  void update() { native60::Native60JetIntroPacing(base); }
};

TEST_F(JetIntroPacingTest, CountdownFallsHalfAUnitPerUpdate) {
  // The first update only records 100. The game then writes 99 and the pacing stores 99.5; from
  // there the game writes 98.5 and 99.0 is stored.
  const float stored[] = {100.0f, 99.5f, 99.0f, 98.5f};
  float expected_prev = 0;
  for (int i = 0; i < 4; ++i) {
    // The game counts down by one from what it finds.
    put_f32(kCamera + 1940, i == 0 ? 100.0f : expected_prev - 1.0f);
    update();
    EXPECT_EQ(f32(kCamera + 1940), stored[i]) << i;
    expected_prev = f32(kCamera + 1940);
  }
  // A jump by more than one unit (a reset) stays.
  put_f32(kCamera + 1940, 200.0f);
  // 200 is not one below the last stored 98.5, so it is taken as a new countdown and not averaged.
  update();
  EXPECT_EQ(f32(kCamera + 1940), 200.0f);
}

TEST_F(JetIntroPacingTest, CountdownIsLeftAloneOutsideModeThreeOrSlotZero) {
  // Each pair breaks one condition and keeps the other: the wrong mode in slot 0, then the right
  // mode in slot 1. In both the game's 49 stays instead of becoming 49.5.
  for (const auto& [mode, slot] : {std::pair{2u, 0u}, std::pair{3u, 1u}}) {
    put_u32(kCamera + 3580, mode);
    put_u32(kCameraSlot, slot);
    put_f32(kCamera + 1940, 50.0f);
    update();
    put_f32(kCamera + 1940, 49.0f);
    update();
    EXPECT_EQ(f32(kCamera + 1940), 49.0f);
  }
}

TEST_F(JetIntroPacingTest, SwayAngleMovesOnEveryOtherUpdateAcrossTheWrap) {
  put_u32(kSway + 680 * 5, 0);
  put_u32(kSway + 680 * 5 + 4, 358);
  // The game adds one per update (359 wraps to 0); updates with parity 1
  // undo the step.
  const uint32_t seen[] = {358, 359, 359, 0, 0, 1};
  uint32_t angle = 358;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) put_u32(kSway + 680 * 5 + 4, angle == 359 ? 0 : angle + 1);
    update();
    angle = u32(kSway + 680 * 5 + 4);
    EXPECT_EQ(angle, seen[i]) << i;
  }
}

TEST_F(JetIntroPacingTest, NothingIsWrittenAtTickScaleOneOrWithoutARace) {
  for (const bool race : {true, false}) {
    set_flag("velra_native60_tick_scale", race ? "1.0" : "0.5");
    // The largest value stands for no race seen, so the pacing must do nothing even at tick scale
    // 0.5.
    if (!race) native60::race_update_marker.store(~uint64_t{0});
    put_f32(kCamera + 1940, 100.0f);
    update();
    put_f32(kCamera + 1940, 99.0f);
    update();
    // With the pacing active this would read 99.5.
    EXPECT_EQ(f32(kCamera + 1940), 99.0f);
  }
}

}  // namespace
}  // namespace velra::test
