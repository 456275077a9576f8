// The slow-motion ramp of the game time scale: its frames, a restart over a
// running ramp and a cancel.
#include "minigames/volleyball_match/slow_motion.h"

#include "player_frame_fixture.h"

namespace velra::test {
namespace {

// These values and the steps derived from them are exact binary fractions, so the tests can
// compare floats for equality without a tolerance.
constexpr float kStart = 0.25f;
constexpr float kEnd = 2.25f;
constexpr float kSmashFactor = 0.0625f;  // step K·(E − S) = 0.125

class SlowMotionTest : public PlayerFrameTest {
 protected:
  void SetUp() override {
    PlayerFrameTest::SetUp();
    put_f32(kSlowStartScale, kStart);
    put_f32(kServeSmashRamp.end, kEnd);
    put_f32(kServeSmashRamp.step_factor, kSmashFactor);
    put_f32(kSpikeTakeOffRamp.step_factor, 0.5f);
    // An arbitrary scale that no ramp here produces, which shows whether a call has written the
    // scale at all.
    put_f32(kGameTimeScale, 7.0f);
  }
};

// A duration of 10 takes eleven steps, because the first one writes the start scale itself and the
// ramp goes inactive during the step that finds the counter at 10. The scales run from 0.25 to
// 0.25 + 10 * 0.125 = 1.5.
TEST_F(SlowMotionTest, TenFrameRampWritesElevenScalesThenHoldsTheEnd) {
  start_slow_motion(base, 2, kServeSmashRamp);
  EXPECT_EQ(slow().owner, 2);
  EXPECT_EQ(slow().duration.get(), 10);
  EXPECT_EQ(slow().step.get(), 0.125f);
  EXPECT_EQ(f32(kGameTimeScale), 7.0f);  // a start leaves the scale to the first step

  for (int frame = 0; frame <= 10; ++frame) {
    ASSERT_EQ(slow().active, 1) << frame;
    step_slow_motion(base);
    EXPECT_EQ(f32(kGameTimeScale), kStart + 0.125f * static_cast<float>(frame)) << frame;
  }
  EXPECT_EQ(slow().active, 0);
  EXPECT_EQ(slow().counter.get(), 10);
  EXPECT_EQ(slow().modifier.get(), kEnd);
  // The end modifier never reaches the scale: the last frame keeps S + 10 step.
  step_slow_motion(base);
  EXPECT_EQ(f32(kGameTimeScale), kStart + 1.25f);
}

// Four steps bring the first ramp to 0.625. The second start must drop that progress: counter and
// modifier begin again from the newly set start scale 0.5, not from where the old ramp stood.
TEST_F(SlowMotionTest, TakeOffReplacesARunningServeRamp) {
  start_slow_motion(base, 1, kServeSmashRamp);
  for (int frame = 0; frame < 4; ++frame) step_slow_motion(base);
  put_f32(kSlowStartScale, 0.5f);
  start_slow_motion(base, 3, kSpikeTakeOffRamp);
  EXPECT_EQ(slow().owner, 3);
  EXPECT_EQ(slow().active, 1);
  EXPECT_EQ(slow().counter.get(), 0);
  EXPECT_EQ(slow().duration.get(), 3);
  EXPECT_EQ(slow().modifier.get(), 0.5f);
  EXPECT_EQ(slow().step.get(), 0.875f);  // 0.5 · (2.25 − 0.5)
  EXPECT_EQ(slow().end_modifier.get(), kEnd);
}

// This ramp ends at kStandard instead of the configured end 2.25, so its step is worked out from
// the standard rate.
TEST_F(SlowMotionTest, UnlaunchedSpikeRampsBackToTheStandardRate) {
  put_f32(kUnlaunchedSpikeRamp.step_factor, 0.25f);
  start_slow_motion(base, 0, kUnlaunchedSpikeRamp);
  EXPECT_EQ(slow().duration.get(), 15);
  EXPECT_EQ(slow().end_modifier.get(), kStandard);
  EXPECT_EQ(slow().step.get(), 0.3125f);  // 0.25 · (1.5 − 0.25)
}

TEST_F(SlowMotionTest, CancelEndsTheRampAndRestoresTheScaleAtOnce) {
  start_slow_motion(base, 1, kServeSmashRamp);
  // Two steps leave the scale at 0.375 with the ramp still active, so the standard scale found
  // later can only come from the cancel.
  step_slow_motion(base);
  step_slow_motion(base);
  cancel_slow_motion(base);
  EXPECT_EQ(slow().owner, 0xFF);
  EXPECT_EQ(slow().active, 0);
  EXPECT_EQ(slow().counter.get(), 0);
  EXPECT_EQ(slow().duration.get(), 0);
  EXPECT_EQ(slow().modifier.get(), kStandard);
  EXPECT_EQ(slow().end_modifier.get(), kStandard);
  EXPECT_EQ(slow().step.get(), kRest);
  // The cancel writes the scale itself; it can't leave that to the next step, since a step on an
  // inactive ramp changes nothing, as the last call confirms.
  EXPECT_EQ(f32(kGameTimeScale), kStandard);
  step_slow_motion(base);
  EXPECT_EQ(f32(kGameTimeScale), kStandard);
}

}  // namespace
}  // namespace velra::test
