// The bout reset, the placement on the start marks and the move sound.
#include <cmath>

#include "contest_calls_fixture.h"
#include "minigames/pushing_contests/push_contest.h"
#include "minigames/pushing_contests/push_contest_moves.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

using namespace velra::game::push_contest;

// Checks how a bout is put back to its start and which moves make a sound. The fixture plants
// distinct values for the centre, spreads and start height, so an expected coordinate reveals the
// constants behind it. Tests first fill the contest and character records with wrong values, then
// call one guest routine and compare what it wrote. The reset test covers the whole chain:
// platform levelled, contestants placed on their marks, both started in move 0, and the move
// requests cleared.
constexpr uint32_t kRequests = 0x8342CA10;

uint32_t character(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }

class PushContestBoutSetupTest : public ContestCallsTest {
 protected:
  void SetUp() override {
    ContestCallsTest::SetUp();
    put_f32(0x821CB07C, 10.0f);  // centre x
    put_f32(0x820B8E8C, -4.0f);  // centre y
    put_f32(0x821CB084, 20.0f);  // centre z
    put_f64(0x823EB800, 0.5);    // mark angle
    put_f32(0x823EBD68, 2.0f);   // x spread
    put_f32(0x821CE554, 3.0f);   // z spread
    put_f32(0x823EBD60, 0.25f);  // z term of contestant 0
    put_f32(0x823EBD64, 0.75f);  // start height
  }
  PushContestState& r() { return contest_state(base); }
};

TEST_F(PushContestBoutSetupTest, StartMarksFaceEachOtherAcrossTheCentre) {
  for (uint32_t i = 0; i < 2; ++i) {
    put_u8(character(i) + 58, 7);
    put_u8(character(i) + 11, 0);
    // These starting values differ from the expected ones, so a field the placement skips fails
    // the checks below.
    r().players[i].on_floor = 0;
    r().players[i].target_heading = 5;
  }
  ctx.r3 = kPushContestState;
  sub_8269F298(ctx, base);
  // The cosine and sine are narrowed to float before the multiplication; another rounding order
  // could break the exact comparisons below.
  const float a = 2.0f * static_cast<float>(std::cos(0.5));
  const float b = 3.0f * static_cast<float>(std::sin(0.5));
  struct Expected {
    float x, z;
    uint32_t facing;
    uint8_t mirror;
  } const expected[2] = {{10.0f + a, b - 0.25f, 0x8000, 0}, {10.0f - a, 20.0f - b, 0, 1}};
  // With a about 1.755 and b about 1.438, contestant 0 stands near (11.755, 1.188) and contestant
  // 1 near (8.245, 18.562). Contestant 0's z comes from b and its own constant, not from the
  // centre's 20. The facing goes to two character words and to the target heading alike, so the
  // three agree at the start.
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const uint32_t c = character(i);
    EXPECT_EQ(f32(c + 12), expected[i].x);
    EXPECT_EQ(f32(c + 16), 0.75f);
    EXPECT_EQ(f32(c + 20), expected[i].z);
    EXPECT_EQ(u32(c + 24), expected[i].facing);
    EXPECT_EQ(u32(c + 28), expected[i].facing);
    EXPECT_EQ(static_cast<uint32_t>(r().players[i].target_heading), expected[i].facing);
    EXPECT_EQ(u8(c + 58), expected[i].mirror);
    EXPECT_EQ(u8(c + 11), 1);
    EXPECT_EQ(r().players[i].on_floor, 1);
  }
}

TEST_F(PushContestBoutSetupTest, ResetLevelsThePlatformAndClearsTheRequestsOfBothMoveStarts) {
  // Ten consecutive floats get 9.0, so a later 0 proves a write and a remaining 9 proves the reset
  // left that field alone.
  for (uint32_t offset = 80; offset < 120; offset += 4) put_f32(kPushContestState + offset, 9.0f);
  r().camera_params[0] = 9.0f;
  r().camera_params[1] = 9.0f;
  r().camera_params[2] = 9.0f;
  r().out = 2;
  r().outcome_four = 1;
  r().phase_frames = 33;
  r().new_bout = 1;
  // Move 0 is an attacking move with a new motion that sends request byte 5
  // when it starts; the characters play motion slots 0 and 1.
  auto& move = guest::at<PushContestMove>(base, move_address(0));
  move.motion = 0x1234;
  move.state = 1;
  move.request = 5;
  for (uint32_t i = 0; i < 2; ++i) {
    put_u8(character(i) + 3, static_cast<uint8_t>(i));
    put_u16(character(i) + 52, 7);
    r().players[i].move_id = 40;
    r().players[i].attack_window = 1;
  }
  ctx.r3 = kPushContestState;
  sub_8269F488(ctx, base);

  EXPECT_EQ(float{r().platform_centre.x}, 10.0f);
  EXPECT_EQ(float{r().platform_centre.y}, -4.0f);
  EXPECT_EQ(float{r().platform_centre.z}, 20.0f);
  EXPECT_EQ(float{r().platform_centre.w}, 0.0f);
  for (float v : {float{r().tilt_z}, float{r().tilt_84}, float{r().tilt_x}, float{r().tilt_92},
                  float{r().tilt_rate_z}, float{r().tilt_rate_x}, float{r().heave_velocity},
                  float{r().camera_params[0]}, float{r().camera_params[1]}})
    EXPECT_EQ(v, 0.0f);
  // Only the first two camera parameters are cleared; the third must survive a reset.
  EXPECT_EQ(float{r().camera_params[2]}, 9.0f);
  EXPECT_EQ(float{r().sound_loudness}, 9.0f);  // the creak state is not the reset's
  EXPECT_EQ(r().out, 0);
  EXPECT_EQ(r().outcome_four, 0);
  EXPECT_EQ(r().phase_frames, 0);
  EXPECT_EQ(r().new_bout, 0);
  // Starting move 0 sends request 5, so these bytes end at 0 only if the clearing comes after both
  // starts. Clearing first would leave requests behind for the new bout.
  EXPECT_EQ(u8(kRequests), 0);
  EXPECT_EQ(u8(kRequests + 1), 0);
  // The reset also places the contestants: this is the same x, centre minus spread, as the mark
  // placement gives contestant 1.
  EXPECT_EQ(f32(character(1) + 12), 10.0f - 2.0f * static_cast<float>(std::cos(0.5)));
  // Both contestants were started in move 0 by a chaining start (not a
  // decision), which leaves an attacking move in the chained mode.
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r().players[i].move_id, 0);
    EXPECT_EQ(r().players[i].action_state, 1);
    EXPECT_EQ(r().players[i].mode, kModeChained);
    EXPECT_EQ(r().players[i].attack_window, 0);
    EXPECT_EQ(u16(character(i) + 52), 0x1234);
    EXPECT_EQ(u8(character(i) + 56), 1);
  }
}

TEST_F(PushContestBoutSetupTest, OnlyAttackingStatesSoundAtTheRootJoint) {
  SoundProbe sound{ctx, base};
  sound.ready({428, 429});
  put_f32(kConstOne, 1.0f);
  // Contestant 1: base position plus the root joint's position row.
  const uint32_t player = player_address(1);
  // The sound's point is the sum of both rows: 1 + 0.5 = 1.5, 2 + 0.25 = 2.25 and 3 - 4 = -1. The
  // negative z would expose a routine using only one of them.
  const float base_point[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float root[4] = {0.5f, 0.25f, -4.0f, 0.0f};
  for (uint32_t k = 0; k < 4; ++k) {
    put_f32(player + 112 + 4 * k, base_point[k]);
    put_f32(0x833B5310 + 2048 + 176 + 4 * k, root[k]);
  }
  struct Case {
    uint32_t state;
    uint32_t event;  // 0: none
  } const cases[] = {{0, 0}, {1, 429}, {2, 428}, {3, 0}, {4, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ctx.r3 = kPushContestState;
    ctx.r4 = 1;
    ctx.r5 = c.state;
    sub_8269F3A8(ctx, base);
    const auto voices = sound.voices();
    // A silent state must return 0 as its handle as well as start no voice.
    if (c.event == 0) {
      EXPECT_EQ(ctx.r3, 0u);
      EXPECT_TRUE(voices.empty());
      continue;
    }
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].cue, c.event);
    EXPECT_EQ(guest::r32(ctx.r3), voices[0].handle);
    EXPECT_EQ(f32(voices[0].address + 64), 1.5f);
    EXPECT_EQ(f32(voices[0].address + 68), 2.25f);
    EXPECT_EQ(f32(voices[0].address + 72), -1.0f);
    // The voice is dropped so that the next state is judged on its own; otherwise state 2 would
    // count two voices and state 3 would not find an empty list.
    sound.forget();
  }
}

}  // namespace
}  // namespace velra::test
