// Gait machine: bands and moments of the running gaits, getting up, the
// run-dry stop, and the dives of the player and the computer.
#include "runner_fixture.h"

namespace velra::test {
namespace {

class SprintGait : public RunnerFixture {
 protected:
  // Puts runner i in a state with a gauge, a motion frame and the finished byte.
  void at(uint32_t i, uint32_t state, float gauge, uint32_t frame, bool finished) {
    auto& r = runner_at(i);
    r.runner_state = state;
    r.gauge = gauge;
    r.motion_request = 0;
    r.motion_start_frame = 0;
    motion_frame(i, frame);
    character_at(i).motion_finished = finished ? 1 : 0;
  }
};

constexpr float kBelowT2 = 19.99f, kBelowT3 = 29.99f;

TEST_F(SprintGait, BandsAndMomentsPickTheNextGait) {
  const struct {
    uint32_t state;
    float gauge;
    uint32_t frame;
    bool finished;
    uint32_t next;  // = state: no change
    uint32_t motion;
    uint32_t start_frame;
  } cases[] = {
      // Frame points: a gauge exactly at a threshold is in the upper band.
      {5, kT2, 4, false, 9, 11405, 0},
      {5, kBelowT2, 4, false, 5, 0, 0},
      {6, kT3, 4, false, 13, 11414, 0},
      {6, kBelowT3, 4, false, 6, 0, 0},
      {6, kBelowT2, 4, false, 11, 11409, 0},
      {7, kBelowT3, 3, false, 15, 11418, 0},
      {7, kT3, 3, false, 7, 0, 0},
      // The frame point comes before the end of the motion.
      {5, kT2, 4, true, 9, 11405, 0},
      {7, kT3, 3, true, 7, 0, 0},
      // Neither moment: nothing.
      {6, kT3, 3, false, 6, 0, 0},
      // Ends of motion, with the old gait's start frame where marked.
      {5, kT2, 9, true, 8, 11404, 0},
      {8, kT2, 9, true, 6, 11412, 4},
      {8, kT3, 9, true, 13, 11414, 0},
      {8, kBelowT2, 9, true, 11, 11409, 0},
      {10, kBelowT2, 9, true, 5, 11403, 5},
      {10, kT3, 9, true, 9, 11405, 0},
      {12, kT3, 9, true, 7, 11421, 4},
      {12, kBelowT3, 9, true, 15, 11418, 0},
      {14, kBelowT3, 9, true, 6, 11412, 4},
      {6, kBelowT3, 9, true, 6, 11412, 0},
      {15, kT3, 9, true, 12, 11413, 0},
      // States 8 to 15 have frame point 0: at frame 0 no end-of-motion change.
      {8, kT2, 0, true, 8, 0, 0},
      {11, kT3, 0, true, 11, 0, 0},
      {15, kBelowT2, 0, true, 15, 0, 0},
      // Below the run-dry limit only state 5 stops; the others take the low band.
      {5, 0.4f, 9, true, 4, 11423, 0},
      {6, 0.4f, 9, true, 10, 11408, 0},
      {13, 0.4f, 9, true, 14, 11417, 0},
      {5, kRunDryLimit, 9, true, 5, 11403, 0},
  };
  for (const auto& k : cases) {
    at(1, k.state, k.gauge, k.frame, k.finished);
    gait(1);
    const auto& r = runner_at(1);
    const bool changed = k.motion != 0;
    EXPECT_EQ(r.runner_state, k.next) << k.state << " " << k.gauge << " " << k.frame;
    EXPECT_EQ(r.motion_request, changed ? 1u : 0u) << k.state << " " << k.gauge;
    if (changed) {
      EXPECT_EQ(r.motion_id, k.motion) << k.state << " " << k.gauge;
    }
    EXPECT_EQ(r.motion_start_frame, k.start_frame) << k.state << " " << k.gauge;
    EXPECT_EQ(r.mirror_request, 0u);
  }
}

TEST_F(SprintGait, GettingUpFacesTheRunnersSide) {
  const struct {
    uint32_t runner, side, mirror;
  } cases[] = {{0, 1, 1}, {0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  press(kRunButton);
  for (const auto& k : cases) {
    state().player_side = k.side;
    auto& r = runner_at(k.runner);
    at(k.runner, kRunnerLying, 25, 0, false);
    r.press_countdown = 0;
    r.mirror_flag = 7;
    r.mirror_request = 0;
    gait(k.runner);
    EXPECT_EQ(r.runner_state, uint32_t{kRunnerGettingUp});
    EXPECT_EQ(r.motion_id, 11402u);
    EXPECT_EQ(r.motion_request, 1u);
    EXPECT_EQ(r.mirror_request, 1u);
    EXPECT_EQ(r.mirror_flag, k.mirror) << k.runner << " " << k.side;
    // Up on its feet when the get-up motion ends, facing the same side.
    r.mirror_flag = 7;
    character_at(k.runner).motion_finished = 1;
    gait(k.runner);
    EXPECT_EQ(r.runner_state, 5u);
    EXPECT_EQ(r.motion_id, 11403u);
    EXPECT_EQ(r.mirror_flag, k.mirror) << k.runner << " " << k.side;
  }
}

TEST_F(SprintGait, LyingRunnersWaitForTheirPress) {
  press(kDiveButton);  // not the run button
  at(0, kRunnerLying, 25, 0, true);
  gait(0);
  EXPECT_EQ(runner_at(0).runner_state, uint32_t{kRunnerLying});
  // The computer gets up on the frame its countdown is 0, not before.
  at(1, kRunnerLying, 25, 0, true);
  runner_at(1).press_countdown = 1;
  gait(1);
  EXPECT_EQ(runner_at(1).runner_state, uint32_t{kRunnerLying});
  EXPECT_EQ(runner_at(1).motion_request, 0u);
  // A getting-up runner stays until its motion ends; run dry and the finish
  // poses never change here.
  for (uint32_t s : {3u, 4u, 17u, 0u}) {
    at(1, s, 25, 4, s != 3);
    gait(1);
    EXPECT_EQ(runner_at(1).runner_state, s);
    EXPECT_EQ(runner_at(1).motion_request, 0u);
  }
}

TEST_F(SprintGait, ThePlayersDiveWaitsForAMomentOfTheStride) {
  press(kDiveButton);
  // Mid-stride of state 5, away from its frame point: the request waits.
  at(0, 5, kT3, 2, false);
  gait(0);
  EXPECT_EQ(runner_at(0).dive_request, 1u);
  EXPECT_EQ(runner_at(0).runner_state, 5u);
  EXPECT_EQ(runner_at(0).motion_request, 0u);
  // At the frame point it dives with the mid-stride motion of set A.
  press(0);
  motion_frame(0, 4);
  runner_at(0).mirror_flag = 1;
  gait(0);
  auto& r = runner_at(0);
  EXPECT_EQ(r.runner_state, uint32_t{kRunnerDiving});
  EXPECT_EQ(r.motion_id, 11433u);
  EXPECT_EQ(r.dive_request, 0u);
  EXPECT_EQ(r.mirror_flag, 0u);
  EXPECT_EQ(r.mirror_request, 1u);
  // The dive motion ends: up and running again, without a side change.
  r.mirror_request = 0;
  character_at(0).motion_finished = 1;
  gait(0);
  EXPECT_EQ(r.runner_state, 5u);
  EXPECT_EQ(r.motion_id, 11403u);
  EXPECT_EQ(r.mirror_request, 0u);
}

TEST_F(SprintGait, DiveMotionsBySetAndMoment) {
  const struct {
    uint32_t state, frame;
    bool finished, set_b;
    uint32_t motion;  // 0: the request waits
  } cases[] = {
      {5, 4, false, true, 11435},
      {6, 4, false, false, 11437},
      {7, 3, false, true, 11443},
      {5, 9, true, false, 11434},
      {5, 9, true, true, 11432},
      {7, 9, true, false, 11442},
      {8, 9, true, true, 11439},
      {9, 9, true, false, 11438},
      {10, 9, true, true, 11435},
      {11, 9, true, false, 11434},
      {12, 9, true, true, 11443},
      {13, 9, true, false, 11442},
      {14, 9, true, true, 11439},
      {15, 9, true, false, 11438},
      // States 8 to 15 have no mid-stride dive: at frame 0 the request waits.
      {9, 0, false, false, 0},
      {12, 0, false, true, 0},
  };
  press(kDiveButton);
  for (const auto& k : cases) {
    at(0, k.state, kT3, k.frame, k.finished);
    put_u8(kSideBytes, k.set_b ? 0x80 : 0x7F);
    runner_at(0).dive_request = 0;
    gait(0);
    const auto& r = runner_at(0);
    if (k.motion == 0) {
      EXPECT_EQ(r.runner_state, k.state);
      EXPECT_EQ(r.motion_request, 0u);
      EXPECT_EQ(r.dive_request, 1u);
    } else {
      EXPECT_EQ(r.runner_state, uint32_t{kRunnerDiving}) << k.state;
      EXPECT_EQ(r.motion_id, k.motion) << k.state << " " << k.finished << " " << k.set_b;
    }
  }
}

TEST_F(SprintGait, TheComputerDivesByItsDistanceOnlyWhenArmed) {
  auto& r = runner_at(1);
  r.dive_distance = 8.0f;
  // 13 units of course, 5 run: 8 remain.
  run_vector(1, 3, 0, 4);
  const struct {
    uint32_t armed;
    float distance;
    uint32_t request;
  } cases[] = {{1, 8.0f, 1}, {1, 7.99f, 0}, {0, 8.0f, 0}, {0, 1000.0f, 0}};
  for (const auto& k : cases) {
    r.dive_armed = k.armed;
    r.dive_distance = k.distance;
    r.dive_request = 0;
    ctx.r3 = runner_address(kRunnerTable, 1);
    sub_826AF9D0(ctx, base);
    EXPECT_EQ(r.dive_request, k.request) << k.armed << " " << k.distance;
  }
  // Unarmed past the flag: it keeps running its gaits.
  r.dive_armed = 0;
  run_vector(1, 0, 0, 20);
  at(1, 5, kT3, 9, true);
  gait(1);
  EXPECT_EQ(r.runner_state, 8u);
  EXPECT_EQ(r.dive_request, 0u);
  // A request is never cleared by the test itself.
  r.dive_request = 1;
  r.dive_armed = 1;
  r.dive_distance = -100.0f;
  ctx.r3 = runner_address(kRunnerTable, 1);
  sub_826AF9D0(ctx, base);
  EXPECT_EQ(r.dive_request, 1u);
}

}  // namespace
}  // namespace velra::test
