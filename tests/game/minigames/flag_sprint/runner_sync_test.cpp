// Runner sync: pending requests go to the character once, otherwise the
// character's position comes back into the runner and its run vector.
#include <cmath>
#include <limits>

#include "runner_fixture.h"

namespace velra::test {
namespace {

// Drives one sync of runner 1 against its character and checks which side each value ends up on.
// SetUp plants different values on the two sides, so every comparison shows the direction of a
// copy or that none took place. request_motion then adds a complete motion request, from which
// single tests take parts away.
class SprintRunnerSync : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    // With a scale of 100 a heading of 1.5 becomes 150 units, so expected values can be read
    // straight off the table.
    put_f32(kHeadingScale, 100.0f);
    auto& r = runner_at(1);
    // The run vector's 9s are a marker: a 9 still there after a sync means no new vector was
    // formed.
    const float position[4] = {-4, 5, 6, 2}, start[4] = {1, 2, 3, 0.5f}, run[4] = {9, 9, 9, 9};
    for (int i = 0; i < 4; ++i) {
      r.position[i] = position[i];
      r.start_position[i] = start[i];
      r.run_vector[i] = run[i];
    }
    auto& c = character_at(1);
    c.position[0] = 7.0f;
    c.position[1] = 8.0f;
    c.position[2] = 10.0f;
    c.motion_start_frame = 33.0f;
    c.mirror = 9;
  }
  void request_motion() {
    auto& r = runner_at(1);
    r.motion_id = 0x00032C8Bu;  // the character takes the low halfword
    r.motion_request = 1;
    r.mirror_flag = 0x0102u;  // and the low byte of the mirror flag
    r.mirror_request = 1;
    r.motion_start_frame = 5;
  }
};

// Each lane is position minus start: 7 - 1 = 6, 8 - 2 = 6, 10 - 3 = 7. The fourth position lane is
// not read back, so the runner's own 2 stays and gives 2 - 0.5 = 1.5.
TEST_F(SprintRunnerSync, ReadsThePositionBackAndFormsTheRunVectorOverFourLanes) {
  sync(1);
  const auto& r = runner_at(1);
  const float position[4] = {7, 8, 10, 2}, run[4] = {6, 6, 7, 1.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.position[i], position[i]) << i;
    EXPECT_EQ(r.run_vector[i], run[i]) << i;
  }
  EXPECT_EQ(character_at(1).place_flag, 0);
}

TEST_F(SprintRunnerSync, PlaceAndMotionInOneFrameAreBothHandedOver) {
  runner_at(1).place_request = 1;
  request_motion();
  sync(1);
  const auto& r = runner_at(1);
  const auto& c = character_at(1);
  // The position is written, not read back; the run vector stays the last one.
  EXPECT_EQ(c.position[0], -4.0f);
  EXPECT_EQ(c.position[1], 5.0f);
  EXPECT_EQ(c.position[2], 6.0f);
  EXPECT_EQ(c.place_flag, 1);
  EXPECT_EQ(r.position[0], -4.0f);
  EXPECT_EQ(r.run_vector[0], 9.0f);
  EXPECT_EQ(c.motion_id, 0x2C8B);
  EXPECT_EQ(c.motion_request, 1);
  EXPECT_EQ(c.mirror, 2);
  EXPECT_EQ(c.motion_start_frame, 5.0f);
  EXPECT_EQ(r.place_request, 0u);
  EXPECT_EQ(r.motion_request, 0u);
  EXPECT_EQ(r.mirror_request, 0u);
  EXPECT_EQ(r.motion_start_frame, 0u);
  EXPECT_EQ(r.mirror_flag, 0x0102u);  // the flag itself stays
  // The next frame's sync makes no second motion start.
  character_at(1).motion_request = 0;
  // The character's request was zeroed by hand, so a 1 after this sync could only be a repeat.
  sync(1);
  EXPECT_EQ(character_at(1).motion_request, 0);
}

// A start frame of 0 counts as no request, so the planted 33 survives, while the motion itself
// still starts.
TEST_F(SprintRunnerSync, NoStartFrameOrMirrorRequestLeavesTheCharactersFields) {
  request_motion();
  runner_at(1).mirror_request = 0;
  runner_at(1).motion_start_frame = 0;
  sync(1);
  EXPECT_EQ(character_at(1).motion_request, 1);
  EXPECT_EQ(character_at(1).motion_start_frame, 33.0f);
  EXPECT_EQ(character_at(1).mirror, 9);
}

// The link is tested before any copying, in both directions: requests stay pending and the
// position is not read back either.
TEST_F(SprintRunnerSync, AnUnlinkedRunnerKeepsEveryRequest) {
  auto& r = runner_at(1);
  r.linked = 0;
  r.place_request = 1;
  r.heading_request = 1;
  r.heading = 1.5f;
  request_motion();
  sync(1);
  EXPECT_EQ(r.place_request, 1u);
  EXPECT_EQ(r.heading_request, 1u);
  EXPECT_EQ(r.motion_request, 1u);
  EXPECT_EQ(r.mirror_request, 1u);
  EXPECT_EQ(r.motion_start_frame, 5u);
  EXPECT_EQ(r.run_vector[0], 9.0f);
  const auto& c = character_at(1);
  EXPECT_EQ(c.position[0], 7.0f);
  EXPECT_EQ(c.place_flag, 0);
  EXPECT_EQ(c.heading[0], 0);
  EXPECT_EQ(c.motion_request, 0);
}

// -2.257 * 100 is -225.7, which must give -225, where rounding down would give -226. NaN takes the
// lowest value.
TEST_F(SprintRunnerSync, HeadingsTruncateTowardZeroAndSaturate) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    float heading;
    int32_t units;
  } cases[] = {
      {1.5f, 150},     {-2.257f, -225},
      {3.0e7f, kMax},  // 3e9 units: past the range, not wrapped
      {-3.0e7f, kMin}, {std::numeric_limits<float>::quiet_NaN(), kMin},
  };
  for (const auto& k : cases) {
    runner_at(1).heading = k.heading;
    runner_at(1).heading_request = 1;
    // Both heading words start at 7, so a sync that wrote just one of them would show.
    character_at(1).heading[0] = 7;
    character_at(1).heading[1] = 7;
    sync(1);
    EXPECT_EQ(character_at(1).heading[0], k.units) << k.heading;
    EXPECT_EQ(character_at(1).heading[1], k.units) << k.heading;
    EXPECT_EQ(runner_at(1).heading_request, 0u);
  }
}

}  // namespace
}  // namespace velra::test
