// Main update of the pool game: the pause, the pre-start skip, the goal watch
// and the payout screen's timing.
#include <gtest/gtest.h>

#include "minigames/pool_stepping/pool_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kPause = 0x833B74B1;
constexpr uint32_t kIntroCounter = 0x834204CC;

class PoolUpdateTest : public PoolFixture {
 protected:
  void update() {
    ctx.r3 = kPoolState;
    sub_82695940(ctx, base);
  }
};

// While paused a state above 0 freezes: the whole record is unchanged but the
// clock, and no handler or presentation step runs.
TEST_F(PoolUpdateTest, PausedOnlyTheClockRuns) {
  for (int32_t st : {1, 3, 4, 7}) {
    SCOPED_TRACE(st);
    state().state = st;
    state().countdown = 1;
    state().cue_frames = 1;
    state().payout_open = 1;
    state().payout_frames = 90;
    floats(state().course_a, {1, 2});
    bind_pad();
    pad(0x10, 0);
    state().clock = 41;
    put_u8(kPause, 1);
    calls.clear();
    const std::vector<uint8_t> before = bytes(kPoolState, sizeof(PoolGameState));
    update();
    EXPECT_EQ(state().clock, 42);
    state().clock = 41;
    EXPECT_EQ(bytes(kPoolState, sizeof(PoolGameState)), before);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(u8(0x833B745D), st);
  }
  // The intro wait still steps while paused.
  state().state = 0;
  update();
  EXPECT_EQ(u32(kIntroCounter), 1u);
  EXPECT_EQ(state().clock, 42);
}

// In state 1, bit 0x10 or 0x100 on side A's pad starts play in that frame;
// other buttons leave the countdown running, which starts play at 0.
TEST_F(PoolUpdateTest, PreStartSkipStartsPlayThatFrame) {
  struct Case {
    uint32_t press;
    int32_t countdown;
    int32_t state, countdown_after;
  };
  for (const Case& c : {Case{0x10, 200, 3, 200}, Case{0x100, 200, 3, 200}, Case{0x20, 200, 1, 199},
                        Case{0, 1, 3, 200}}) {
    SCOPED_TRACE(c.press);
    state().state = kPreStart;
    state().countdown = c.countdown;
    state().play_time = 77;
    state().start_gate = 1;  // as the attempt set-up leaves it: the timer does not count yet
    bind_pad();
    pad(c.press, 0);
    // The record of slot index 0 would skip too: the slot's index word is followed.
    put_u32(0x834A3508 + 8, 0x10);
    update();
    EXPECT_EQ(state().state, c.state);
    EXPECT_EQ(state().countdown, c.countdown_after);
    EXPECT_EQ(state().play_time, c.state == kPlay ? 0 : 77);
  }
}

// The start of play: the single variant sets the dialogue timing 3n + 9 from
// the scaled speed word (saturating); the versus variant gives both
// characters their pre-start pose, the rival its first interval and cue 2.
TEST_F(PoolUpdateTest, StartOfPlay) {
  constexpr uint32_t kSpeed = 0x833BE2D8, kScale = 0x82BF6D94, kTiming = 0x833BC390;
  struct Case {
    uint32_t speed;
    float scale;
    uint16_t timing;
  };
  for (const Case& c : {Case{10, 1.5f, 54}, Case{0x7FFFFFFF, 2.0f, 6}}) {
    put_u32(kSpeed, c.speed);
    put_f32(kScale, c.scale);
    state().timing_points = 5;
    state().fade_step = 9;
    state().finished = 1;
    sub_826969B8(ctx, base);
    EXPECT_EQ(state().fade_step, 0);
    EXPECT_EQ(state().finished, 0);
    EXPECT_EQ(u16(kTiming), c.timing);
    EXPECT_EQ(u8(0x833BC37D), 3);
    EXPECT_EQ(state().state, kPlay);
    EXPECT_EQ(state().countdown, 200);
    EXPECT_EQ(state().timing_points, 0);
    EXPECT_EQ(state().display_frames, 15);
  }
  put_u16(kTiming, 0);
  for (uint32_t k = 0; k < kMotionEntries; ++k) motion(k, 99, 0, 0, 0);
  motion(4, 24, 0, 0x118, 12);
  // The rival's girl 0: base 30 plus a draw below 10, over speed 50.
  put_bytes(0x82AC0894, {30, 40, 50, 0});
  draws({{0, 1}, {0, 1}, {7, 10}});  // the two pre-start poses, then the interval
  state().versus = 1;
  sub_826969B8(ctx, base);
  EXPECT_EQ(u16(kTiming), 0);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].character, 0u);
  EXPECT_EQ(started[1].character, 2u);
  EXPECT_EQ(started[1].code, 0x118);
  EXPECT_EQ(state().side_a.countdown, 12);
  EXPECT_EQ(state().side_b.countdown, (30 + 7) * 100 / 50);
  EXPECT_EQ(draws_taken(), 3u);
  EXPECT_EQ(state().camera_cue, 2);
  EXPECT_EQ(state().cue_frames, 32);
  EXPECT_EQ(u32(0x82E253F4), 1u);
}

// An empty slot's index (255) reads the default pad record, not past the records.
TEST_F(PoolUpdateTest, EmptySlotIndexReadsTheDefaultPad) {
  state().state = kPreStart;
  state().countdown = 50;
  put_u32(0x83426228, 255);
  put_u32(0x839848D8 + 8, 0x100);
  update();
  EXPECT_EQ(state().state, kPlay);
}

// Both sides finishing in the same frame is the rival's race; a side at the
// goal whose motion still plays (countdown not 0) has not arrived yet, and
// a race already finished is not watched.
TEST_F(PoolUpdateTest, GoalWatchGivesASimultaneousArrivalToTheRival) {
  struct Case {
    int32_t a_result, a_countdown, b_result, b_countdown;
    int32_t won, cue;
    bool finished;
  };
  for (const Case& c :
       {Case{kAtGoal, 0, kAtGoal, 0, 0, 6, true}, Case{kAtGoal, 0, kOnCourse, 0, 1, 5, true},
        Case{kOnCourse, 0, kAtGoal, 0, 0, 6, true}, Case{kOnCourse, 0, kOnCourse, 0, 0, 0, false},
        Case{kAtGoal, 3, kOnCourse, 0, 0, 0, false}, Case{kOnCourse, 0, kAtGoal, 3, 0, 0, false},
        Case{kAtGoal, 0, kAtGoal, 3, 1, 5, true}}) {
    SCOPED_TRACE(testing::Message() << c.a_result << "/" << c.a_countdown << " " << c.b_result
                                    << "/" << c.b_countdown);
    state().versus = 1;
    state().state = kPlay;
    state().finished = 0;
    state().player_won = 0;
    state().camera_cue = 0;
    state().side_a.result = c.a_result;
    state().side_a.countdown = c.a_countdown;
    state().side_b.result = c.b_result;
    state().side_b.countdown = c.b_countdown;
    ctx.r3 = kPoolState;
    sub_82698670(ctx, base);
    EXPECT_EQ(state().player_won, c.won);
    EXPECT_EQ(state().camera_cue, c.cue);
    EXPECT_EQ(state().finished, c.finished ? 1 : 0);
    EXPECT_EQ(state().state, c.finished ? kFinishTally : kPlay);
  }
  // Finished already: both at the goal change nothing.
  state().state = kPlay;
  state().finished = 1;
  state().player_won = 0;
  state().camera_cue = 0;
  state().side_a.result = kAtGoal;
  state().side_a.countdown = 0;
  state().side_b.result = kAtGoal;
  state().side_b.countdown = 0;
  ctx.r3 = kPoolState;
  sub_82698670(ctx, base);
  EXPECT_EQ(state().state, kPlay);
  EXPECT_EQ(state().player_won, 0);
  EXPECT_EQ(state().camera_cue, 0);
}

// The single variant's goal: cue 4 only on the way back.
TEST_F(PoolUpdateTest, SingleGoalCuesOnlyTheWayBack) {
  for (const int32_t leg : {0, 1}) {
    SCOPED_TRACE(leg);
    state().versus = 0;
    state().leg = leg;
    state().state = kPlay;
    state().finished = 0;
    state().camera_cue = 0;
    state().cue_frames = 0;
    state().side_a.result = kAtGoal;
    state().side_a.countdown = 0;
    ctx.r3 = kPoolState;
    sub_82698670(ctx, base);
    EXPECT_EQ(state().finished, 1);
    EXPECT_EQ(state().player_won, 1);
    EXPECT_EQ(state().camera_cue, leg ? 4 : 0);
    EXPECT_EQ(state().cue_frames, leg ? 32 : 0);
  }
}

// The start gate counts down only in the versus variant; at 0 the race
// starts with cue 3 and the cue word 2.
TEST_F(PoolUpdateTest, StartGateCountsOnlyInTheVersusVariant) {
  state().state = kPlay;
  state().versus = 0;
  state().start_gate = 2;
  sub_82696C08(ctx, base);
  EXPECT_EQ(state().start_gate, 2);
  state().versus = 1;
  put_u32(0x82E253F4, 0);
  sub_82696C08(ctx, base);
  EXPECT_EQ(state().start_gate, 1);
  EXPECT_EQ(state().camera_cue, 0);
  sub_82696C08(ctx, base);
  EXPECT_EQ(state().start_gate, 0);
  EXPECT_EQ(state().camera_cue, 3);
  EXPECT_EQ(state().cue_frames, 32);
  EXPECT_EQ(u32(0x82E253F4), 2u);
}

// The camera cue runs out after its frames: the cue 0 and the cue word -1.
// The playing word follows state 3 or an event pause byte of exactly 1.
TEST_F(PoolUpdateTest, CueFramesRunOutAndThePlayingWord) {
  state().state = 9;
  state().camera_cue = 5;
  state().cue_frames = 2;
  put_u32(0x82E253F4, 7);
  update();
  EXPECT_EQ(state().cue_frames, 1);
  EXPECT_EQ(state().camera_cue, 5);
  EXPECT_EQ(u32(0x82E253F4), 7u);
  update();
  EXPECT_EQ(state().cue_frames, 0);
  EXPECT_EQ(state().camera_cue, 0);
  EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
  for (const auto& [pause, playing] : {std::pair{0, 0u}, std::pair{1, 1u}, std::pair{2, 0u}}) {
    SCOPED_TRACE(pause);
    put_u8(0x833B8515, static_cast<uint8_t>(pause));
    put_u32(0x82BE4A90, 0xEE);
    update();
    EXPECT_EQ(u32(0x82BE4A90), playing);
  }
}

// The finish banner starts in the frame the tally leaves its countdown at 1.
TEST_F(PoolUpdateTest, FinishBannerAtTallyCountdownOne) {
  constexpr uint32_t kBannerItem = 0x833BC7C8;
  for (const auto& [countdown, banner] : {std::pair{3, false}, std::pair{2, true}}) {
    SCOPED_TRACE(countdown);
    state().state = kFinishTally;
    state().countdown = countdown;
    guest::fill_guest(base, kBannerItem, 0xEE, 28);
    update();
    EXPECT_EQ(state().state, kFinishTally);
    EXPECT_EQ(state().countdown, countdown - 1);
    EXPECT_EQ(u8(kBannerItem), banner ? 1u : 0xEEu);
    EXPECT_EQ(u16(kBannerItem + 16), banner ? 3839u : 0xEEEEu) << "the banner's fade in";
  }
}

// The finish trigger: 15 frames of tally, 1 after a fall of the single variant.
TEST_F(PoolUpdateTest, FinishTriggerCountdown) {
  struct Case {
    int32_t versus, result, countdown;
  };
  for (const Case& c : {Case{0, kAtGoal, 15}, Case{0, kFallenIn, 1}, Case{1, kFallenIn, 15}}) {
    state().versus = c.versus;
    state().side_a.result = c.result;
    put_u32(0x833B7458, 1);
    ctx.r3 = kPoolState;
    sub_82696D18(ctx, base);
    EXPECT_EQ(state().state, kFinishTally);
    EXPECT_EQ(state().countdown, c.countdown);
  }
}

// The payout screen: frame 90 marks a new payout record; after frame 60 a
// credited record closes the window; the counter counts every frame, the
// closing one included.
TEST_F(PoolUpdateTest, PayoutScreenTiming) {
  struct Case {
    int32_t frames, record_state;
    uint8_t marked;
    int32_t open;
  };
  for (const Case& c : {Case{90, 0, 1, 1}, Case{90, 2, 0, 0}, Case{60, 2, 0, 1}, Case{61, 2, 0, 0},
                        Case{61, 1, 0, 1}}) {
    SCOPED_TRACE(c.frames);
    state().state = kEnd;
    state().countdown = 5;
    state().payout_open = 1;
    state().payout_frames = c.frames;
    put_u32(0x8341F988 + 32, static_cast<uint32_t>(c.record_state));
    put_u8(0x8341F988 + 29, 0);
    update();
    EXPECT_EQ(u8(0x8341F988 + 29), c.marked);
    EXPECT_EQ(state().payout_open, c.open);
    EXPECT_EQ(state().payout_frames, c.frames + 1);
  }
}

// The float loop runs over positions 1 to N - 1 holding floats, on both
// courses in the versus variant; a state of 8 or more still runs it.
TEST_F(PoolUpdateTest, FloatLoopCoversTheInnerPositions) {
  state().state = 9;
  state().versus = 1;
  state().goal = 4;
  floats(state().course_a, {0, 1, 3, 4});
  floats(state().course_b, {2});
  update();
  // Each animated float's bob advanced one frame; the edges and open water did not.
  std::vector<int32_t> animated;
  for (const PoolCoursePosition* course : {state().course_a, state().course_b}) {
    for (uint32_t i = 0; i <= 4; ++i) animated.push_back(course[i].phase_counter);
  }
  EXPECT_EQ(animated, (std::vector<int32_t>{0, 1, 0, 1, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(state().fade_step, 1);  // the timer ran once
}

}  // namespace
}  // namespace velra::test
