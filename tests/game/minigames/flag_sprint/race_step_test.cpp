// Race step and run gauge: the gauge's bands, floor and presses, the
// computer's press rhythm, and the run-dry, early-start and finish events.
#include "runner_fixture.h"

namespace velra::test {
namespace {

constexpr float kEarlyFrames = 30.0f;
constexpr float kProfileGain = 2.5f;
constexpr float kPlayerGain = 3.0f;

class SprintRace : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    put_f32(kEarlyWindow, kEarlyFrames);
    put_f32(kFrameStep, 0.5f);
    auto& profile = guest::at<ComputerProfile>(base, kProfile);
    profile.countdown_min = 6;
    profile.countdown_max = 9;
    profile.press_gain = kProfileGain;
    for (uint32_t i = 0; i < kRunnerCount; ++i) {
      runner_at(i).press_gain = kPlayerGain;
      runner_at(i).press_countdown = 5;
      runner_at(i).runner_state = kRunnerFinishPose;  // a state the gaits leave alone
    }
    state().phase = kPhaseRace;
    state().next_phase = kPhaseRace;
    state().phase_timer = 100.0f;
  }
  ComputerProfile& profile() { return guest::at<ComputerProfile>(base, kProfile); }
};

TEST_F(SprintRace, GaugeDecaysByTheBandOfItsLevel) {
  const struct {
    float gauge, after;
  } cases[] = {
      {9.5f, 9.25f},  // below T1
      {kT1, 9.5f},    // exactly at a threshold: the upper band
      {19.5f, 19.0f}, {kT2, 19.0f}, {kT3, 28.0f}, {40.0f, 38.0f},
  };
  for (const auto& k : cases) {
    runner_at(1).gauge = k.gauge;  // a computer between presses
    gauge_step(1);
    EXPECT_EQ(runner_at(1).gauge, k.after) << k.gauge;
  }
}

TEST_F(SprintRace, APressAboveTheFloorDecaysFloorsThenGains) {
  const struct {
    uint32_t runner, buttons, countdown;
    float gauge, after;
  } cases[] = {
      // 1.1 decays to 0.85, below the floor test of 1: floored to 0.75.
      {0, kRunButton, 5, 1.1f, 0.75f + kPlayerGain},
      {0, kDiveButton, 5, 1.1f, 0.75f},
      // Decayed to exactly the floor test: not floored.
      {0, kRunButton, 5, 1.25f, 1.0f + kPlayerGain},
      // The computer presses when its countdown is 0, with its profile's gain.
      {1, 0, 0, 1.1f, 0.75f + kProfileGain},
      {1, kRunButton, 1, 1.1f, 0.75f},
  };
  for (const auto& k : cases) {
    press(k.buttons);
    runner_at(k.runner).press_countdown = k.countdown;
    runner_at(k.runner).gauge = k.gauge;
    gauge_step(k.runner);
    EXPECT_FLOAT_EQ(runner_at(k.runner).gauge, k.after) << k.runner << " " << k.gauge;
  }
}

TEST_F(SprintRace, TheComputersRhythmDrawsAndCountsDown) {
  const uint32_t raw = seed_random(41);
  auto& computer = runner_at(1);
  computer.gauge = 25.0f;
  computer.press_countdown = 0;
  race_step();
  // Drawn and stored as drawn; that frame has no press.
  const uint32_t drawn = 6 + raw % 4;
  EXPECT_EQ(computer.press_countdown, drawn);
  EXPECT_EQ(computer.gauge, 24.0f);
  EXPECT_EQ(runner_at(0).press_countdown, 5u);  // the player has no rhythm
  // Counting down: the frame that reaches 0 presses.
  computer.press_countdown = 1;
  race_step();
  EXPECT_EQ(computer.press_countdown, 0u);
  EXPECT_EQ(computer.gauge, 23.0f + kProfileGain);
  // A profile range of one value draws 0 and presses in the same frame.
  profile().countdown_min = 0;
  profile().countdown_max = 0;
  computer.gauge = 25.0f;
  race_step();
  EXPECT_EQ(computer.press_countdown, 0u);
  EXPECT_EQ(computer.gauge, 24.0f + kProfileGain);
  // The clocks count by the frame step.
  EXPECT_EQ(state().phase_timer, 101.5f);
  EXPECT_EQ(state().second_timer, 1.5f);
}

TEST_F(SprintRace, AnEmptyProfileRangeReportsTheTrapAndKeepsTheRawDraw) {
  const uint32_t raw = seed_random(7);
  profile().countdown_min = 5;
  profile().countdown_max = 4;
  runner_at(1).press_countdown = 0;
  race_step();
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 6)"));
  EXPECT_EQ(runner_at(1).press_countdown, 5u + raw);
}

TEST_F(SprintRace, RunningDryEndsTheRaceOnceTheStopHasPlayed) {
  const struct {
    int32_t frame;
    uint16_t count;
    bool ends;
  } cases[] = {
      {11, 50, true},  {10, 50, false}, {11, 51, false},
      {13, 52, true},  {11, 0, true},  // a count below 40 leaves the frame test alone
      {-16, 0, false},                 // the frame compares signed
  };
  for (const auto& k : cases) {
    state().next_phase = kPhaseRace;
    state().result_code = kResultOpen;
    runner_at(0).runner_state = kRunnerStopped;
    put_u32(motion_player(0) + kMotionFrame, static_cast<uint32_t>(k.frame));
    put_u16(motion_player(0) + kMotionFrameCount, k.count);
    race_step();
    EXPECT_EQ(state().next_phase, k.ends ? uint32_t{kPhaseResults} : uint32_t{kPhaseRace})
        << k.frame << " " << k.count;
    EXPECT_EQ(state().result_code, k.ends ? uint32_t{kResultFault} : uint32_t{kResultOpen});
  }
  // A computer that ran dry does not end the race.
  runner_at(0).runner_state = kRunnerFinishPose;
  runner_at(1).runner_state = kRunnerStopped;
  put_u32(motion_player(1) + kMotionFrame, 100);
  state().next_phase = kPhaseRace;
  race_step();
  EXPECT_EQ(state().next_phase, uint32_t{kPhaseRace});
}

TEST_F(SprintRace, TheEarlyFlagNeedsThePlayerUpWithinTheWindow) {
  const struct {
    float timer;  // before the step adds 0.5
    uint32_t player_state;
    uint32_t flag;
  } cases[] = {
      {kEarlyFrames - 0.5f, kRunnerFinishPose, 1},
      {kEarlyFrames, kRunnerFinishPose, 0},
      {0.0f, kRunnerLying, 0},
  };
  for (const auto& k : cases) {
    state().early_flag = 0;
    state().phase_timer = k.timer;
    runner_at(0).runner_state = k.player_state;
    race_step();
    EXPECT_EQ(state().early_flag, k.flag) << k.timer << " " << k.player_state;
  }
  // Once set it stays, however late.
  state().early_flag = 1;
  state().phase_timer = 500.0f;
  race_step();
  EXPECT_EQ(state().early_flag, 1u);
}

TEST_F(SprintRace, ARunnerPastTheCourseLengthEndsTheRace) {
  const struct {
    float run0[3], run1[3];
    bool finish;
  } cases[] = {
      {{3, 4, 12}, {0, 0, 0}, false},  // exactly the course length
      {{0, 0, 0}, {3, 4, 12.01f}, true},
      {{3, 4, 12.01f}, {0, 0, 0}, true},
      {{0, 0, 14}, {14, 0, 0}, true},  // both in one frame
  };
  for (const auto& k : cases) {
    state().next_phase = kPhaseRace;
    run_vector(0, k.run0[0], k.run0[1], k.run0[2]);
    run_vector(1, k.run1[0], k.run1[1], k.run1[2]);
    race_step();
    EXPECT_EQ(state().next_phase, k.finish ? uint32_t{kPhaseFinish} : uint32_t{kPhaseRace});
  }
  // In the frame the player also runs dry the finish is the phase requested.
  runner_at(0).runner_state = kRunnerStopped;
  put_u32(motion_player(0) + kMotionFrame, 50);
  state().next_phase = kPhaseRace;
  race_step();
  EXPECT_EQ(state().next_phase, uint32_t{kPhaseFinish});
  EXPECT_EQ(state().result_code, uint32_t{kResultFault});
}

}  // namespace
}  // namespace velra::test
