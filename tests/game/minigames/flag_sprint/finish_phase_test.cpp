// The finish of a flag sprint: the winner decision when the race is left,
// the finish pose with its camera, and the wait before the results.
#include <cmath>
#include <vector>

#include "runner_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// The lead margin is the fixture's second gauge decay (0.5, the same image
// float); the clear margin is the gauge's T2 (20).
constexpr float kMargin = 0.5f;
constexpr uint32_t kSetBackLimit = 0x821CE7D4;
constexpr uint32_t kSetBackCap = 0x823EB850;
constexpr uint32_t kFinishWait = 0x82200B4C;
constexpr uint32_t kGround = 0x82194F10 + 4 * kCourse;
constexpr uint32_t kCameraIds = 0x82E15A30;
constexpr uint32_t kTrackSlots = 0x40100000;
constexpr uint32_t kCurrentSlot = 0x839BC4B8;

class SprintFinish : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    put_u32(0x839BC490, kTrackSlots);
    put_u32(kCurrentSlot, 0xFFFFFFFFu);
    put_f32(kGround, -9.5f);
    state().next_phase = kPhaseFinish;
    for (uint32_t i = 0; i < 2; ++i) runner_at(i).runner_state = 9;  // running
  }
  uint32_t slot0() { return kTrackSlots; }
  void decide() {
    ctx.r3 = kFlagSprintState;
    sub_826AE348(ctx, base);
  }
  void pose() {
    ctx.r3 = kFlagSprintState;
    sub_826AE538(ctx, base);
  }
};

TEST_F(SprintFinish, Runner1WinsOnlyWhenAheadByMoreThanTheMargin) {
  const float just_over = std::nextafter(5.0f + kMargin, 10.0f);
  const struct {
    float d0, d1;
    uint32_t result;
  } cases[] = {
      {5.0f, 5.0f, kResultRunner0Won},            // a tie
      {5.0f, 5.0f + kMargin, kResultRunner0Won},  // ahead by exactly the margin
      {5.0f, just_over, kResultRunner1Won},       // just past it
      {5.0f, 5.25f, kResultRunner0Won},           // within it
      {6.0f, 5.0f, kResultRunner0Won},            // runner 0 ahead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d1);
    // Runner 0 along two axes (3-4-5 scaled), runner 1 along one.
    run_vector(0, 0.6f * c.d0, 0.0f, 0.8f * c.d0);
    run_vector(1, 0.0f, c.d1, 0.0f);
    state().result_code = 0;
    decide();
    EXPECT_EQ(state().result_code, c.result);
  }
}

TEST_F(SprintFinish, AFaultLeavesTheResultAndThePosesAlone) {
  state().next_phase = kPhaseResults;
  state().result_code = kResultFault;
  runner_at(0).result_pose = 99;
  run_vector(1, 30, 0, 0);
  decide();
  EXPECT_EQ(state().result_code, kResultFault);
  EXPECT_EQ(runner_at(0).result_pose, 99u);
  EXPECT_EQ(runner_at(1).result_pose, 0u);
}

TEST_F(SprintFinish, ResultPosesByDiveFrameAndMargin) {
  // Runner 0 wins in every case; the gap is 25 (clear) or 2 (close).
  const struct {
    uint32_t state0, frame0, state1, frame1;
    bool clear;
    uint32_t first_win_pose;  // the winner's pose is this + raw mod 3 when it draws
    bool draws;
    uint32_t loser_pose;
  } cases[] = {
      {16, 39, 16, 39, false, 4, true, 11},   // both early in a dive, close
      {16, 40, 16, 40, false, 7, false, 12},  // frame 40 is no longer early
      {16, 39, 16, 39, true, 4, true, 13},    // early, clear
      {16, 40, 9, 10, true, 8, true, 14},     // clear, not early
      {9, 10, 9, 39, false, 7, false, 12},    // frame 39 outside a dive is not early
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame0 * 100 + c.state1 + (c.clear ? 1000 : 0));
    run_vector(0, c.clear ? 30.0f : 7.0f, 0, 0);
    run_vector(1, 5.0f, 0, 0);
    runner_at(0).runner_state = c.state0;
    runner_at(1).runner_state = c.state1;
    motion_frame(0, c.frame0);
    motion_frame(1, c.frame1);
    const uint32_t raw = seed_random(77);
    ASSERT_NE(raw % 3, 0u);  // a drawn pose differs from the first of its three
    decide();
    EXPECT_EQ(state().result_code, kResultRunner0Won);
    EXPECT_EQ(runner_at(0).result_pose, c.first_win_pose + (c.draws ? raw % 3 : 0));
    EXPECT_EQ(runner_at(1).result_pose, c.loser_pose);
  }
}

TEST_F(SprintFinish, TheWinnerIsTheRunnerWhoseCharacterIndexIsTheLeader) {
  // Runner 1 leads; its character is slot 0 and runner 0's is slot 1.
  run_vector(0, 5, 0, 0);
  run_vector(1, 8, 0, 0);
  runner_at(0).character_index = 1;
  runner_at(1).character_index = 0;
  decide();
  EXPECT_EQ(state().result_code, kResultRunner1Won);
  EXPECT_EQ(runner_at(0).result_pose, 7u);
  EXPECT_EQ(runner_at(1).result_pose, 12u);
}

class SprintFinishPose : public SprintFinish {
 protected:
  void SetUp() override {
    SprintFinish::SetUp();
    place_sine_cosine_constants(base);
    put_u32(slot0() + 0xE24, 1);
    put_f32(kSetBackLimit, 40.0f);
    put_f64(kSetBackCap, 7.25);
    state().course_heading = 0.75f;
    state().player_side = 1;
    put_u8(kHoldByte.address, 1);  // the scene switches stay as they are
    for (uint32_t i = 0; i < 2; ++i)
      for (int k = 0; k < 4; ++k) runner_at(i).start_position[k] = 1.0f + k + 10.0f * i;
  }
  // The course heading's rotation, row 0: the direction of the set-back.
  std::vector<float> row0() {
    constexpr uint32_t kMatrix = 0x40200000;
    ctx.r3 = kMatrix;
    ctx.f1 = 0.75;
    sub_82417A58(ctx, base);
    std::vector<float> r(4);
    for (int k = 0; k < 4; ++k) r[k] = guest::load_f32(base, kMatrix + 4 * k);
    return r;
  }
};

TEST_F(SprintFinishPose, TheLoserOfAClearRaceIsSetBackByTheGapOrTheCap) {
  const std::vector<float> r = row0();
  ASSERT_NE(r[0], 0.0f);
  ASSERT_NE(r[2], 0.0f);
  // Course 1's flag is (4, 6, 15, 1); the ground is -9.5.
  const float end[4] = {4, 6, 15, 1};
  const struct {
    float d0, d1, set_back;
  } cases[] = {
      {30.0f, 5.0f, 25.0f},  // gap 25: below the limit, set back by the gap
      {50.0f, 5.0f, 7.25f},  // gap 45: the cap
      {25.0f, 5.0f, 0.0f},   // gap 20: not clear, both at the flag
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d0);
    run_vector(0, c.d0, 0, 0);
    run_vector(1, 0, 0, c.d1);
    state().result_code = kResultRunner0Won;
    runner_at(0).result_pose = 8;
    runner_at(1).result_pose = 14;
    pose();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(state().course_origin[k], end[k]);
    for (uint32_t i = 0; i < 2; ++i) {
      auto& n = runner_at(i);
      float p[4];
      for (int k = 0; k < 4; ++k) p[k] = end[k] + (i == 1 ? -c.set_back * r[k] : 0.0f);
      p[1] = -9.5f;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(n.position[k], p[k]) << i << " " << k;
        EXPECT_EQ(n.run_vector[k], p[k] - n.start_position[k]) << i << " " << k;
      }
      EXPECT_EQ(n.runner_state, kRunnerFinishPose);
      EXPECT_EQ(n.heading, 0.75f);
      EXPECT_EQ(n.place_request, 1u);
      EXPECT_EQ(n.heading_request, 1u);
      EXPECT_EQ(n.motion_request, 1u);
      // Runner 0 featured on side 1: both filmed mirrored.
      EXPECT_EQ(n.mirror_flag, 1u);
      EXPECT_EQ(n.mirror_request, 1u);
    }
    EXPECT_EQ(runner_at(0).motion_id, 11474u);
    EXPECT_EQ(runner_at(1).motion_id, 11478u);
    EXPECT_EQ(state().phase_timer, kRunDryLimit);  // the image's zero word
  }
}

TEST_F(SprintFinishPose, ARunnerStillLyingKeepsItsPlaceAndMotion) {
  run_vector(0, 30, 0, 0);
  state().result_code = kResultRunner0Won;
  runner_at(0).result_pose = 8;
  auto& lying = runner_at(1);
  lying.runner_state = kRunnerLying;
  lying.motion_id = 11401;
  lying.position[0] = 123.0f;
  pose();
  EXPECT_EQ(lying.runner_state, kRunnerLying);
  EXPECT_EQ(lying.motion_id, 11401u);
  EXPECT_EQ(lying.position[0], 123.0f);
  EXPECT_EQ(lying.place_request, 0u);
  EXPECT_EQ(lying.mirror_request, 0u);
  EXPECT_EQ(runner_at(0).runner_state, kRunnerFinishPose);
}

TEST_F(SprintFinishPose, CameraAndMotionsFollowTheFeaturedRunnersPose) {
  const struct {
    uint32_t result;  // 2 features runner 1
    uint32_t f, o, camera, f_motion, o_motion;
  } cases[] = {
      {1, 4, 13, 849, 11476, 11472},  {1, 4, 14, 849, 11476, 11478}, {1, 4, 12, 848, 11476, 11475},
      {1, 4, 11, 847, 11476, 11479},  {2, 5, 12, 851, 11483, 11475}, {2, 6, 14, 855, 11485, 11478},
      {1, 7, 12, 857, 11477, 11475},  {1, 7, 14, 856, 11477, 11478}, {2, 9, 12, 859, 11484, 11475},
      {1, 10, 11, 860, 11486, 11479}, {1, 3, 12, 847, 11479, 11475},
  };
  for (uint32_t c = 0; c < 861; ++c) put_u32(kCameraIds + 4 * c, 0xC0000000u + c);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera);
    const uint32_t f = c.result == 1 ? 0 : 1;
    state().result_code = c.result;
    runner_at(f).result_pose = c.f;
    runner_at(f ^ 1).result_pose = c.o;
    put_u32(kCurrentSlot, 0xFFFFFFFFu);
    pose();
    EXPECT_EQ(runner_at(f).motion_id, c.f_motion);
    EXPECT_EQ(runner_at(f ^ 1).motion_id, c.o_motion);
    EXPECT_EQ(guest::load_u32(base, slot0() + 0xDDC), c.camera);
    EXPECT_EQ(guest::load_u32(base, slot0() + 0xDD0), 0xC0000000u + c.camera);
    EXPECT_EQ(guest::load_u32(base, slot0() + 0xE80), f);
    EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0u);
    // Runner 1 featured on side 1 is filmed with the normal move.
    EXPECT_EQ(runner_at(0).mirror_flag, f == 0 ? 1u : 0u);
  }
  EXPECT_EQ(guest::load_u32(base, slot0() + 0xE70), 0u);
  EXPECT_EQ(guest::load_u32(base, slot0() + 0xE74), 1u);
  EXPECT_EQ(guest::load_u32(base, slot0() + 0xE78), 1u);
  EXPECT_EQ(guest::load_u32(base, slot0() + 0xE7C), 0u);
  EXPECT_EQ(guest::load_f32(base, slot0() + 0xDD4), kRunDryLimit);
  EXPECT_EQ(guest::load_u32(base, 0x82E2DD28), 1u);
  EXPECT_EQ(guest::load_u32(base, 0x82BE4A90), 1u);
}

TEST_F(SprintFinishPose, AnInactiveSlotGetsNoCamera) {
  put_u32(slot0() + 0xE24, 0);
  put_u32(slot0() + 0xDDC, 5);
  state().result_code = kResultRunner0Won;
  runner_at(0).result_pose = 4;
  pose();
  EXPECT_EQ(guest::load_u32(base, slot0() + 0xDDC), 5u);
  EXPECT_EQ(guest::load_u32(base, kCurrentSlot), 0xFFFFFFFFu);
}

TEST_F(SprintFinishPose, TheSceneSwitchesAreResetUnlessTheGameIsHeld) {
  constexpr uint32_t kSwitchMask = 0x82E2DB40;
  state().result_code = kResultRunner0Won;
  for (const uint8_t hold : {1, 0}) {
    put_u8(kHoldByte.address, hold);
    put_u32(kSwitchMask, 0xF0);
    pose();
    EXPECT_EQ(guest::load_u32(base, kSwitchMask), hold == 1 ? 0xF0u : 1u);
  }
}

TEST_F(SprintFinish, TheFinishWaitsBeforeTheResults) {
  put_f32(kFinishWait, 3.0f);
  state().phase_timer = 1.0f;
  std::vector<uint32_t> next;
  for (int i = 0; i < 3; ++i) {
    ctx.r3 = kFlagSprintState;
    sub_826AEBD8(ctx, base);
    next.push_back(state().next_phase);
  }
  EXPECT_EQ(next, (std::vector<uint32_t>{kPhaseFinish, kPhaseFinish, kPhaseResults}));
  EXPECT_EQ(state().phase_timer, 4.0f);
}

}  // namespace
}  // namespace velra::test
