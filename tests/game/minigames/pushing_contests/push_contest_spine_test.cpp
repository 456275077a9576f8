// The pushing contest's spine: the dispatcher over the state table, the
// frame's pad input, camera publication and suspension, the resets and the
// end routine.
#include <cmath>
#include <limits>
#include <string>

#include "contest_state_fixture.h"

namespace velra::test {
namespace {

class PushContestSpineTest : public ContestStateFixture {
 protected:
  // Test handlers in the state table: state s's enter, update and exit log
  // "e<s>", "u<s>", "x<s>"; `on` lets a test act inside a handler.
  void put_traced_table() {
    for (uint32_t s = 0; s < contest::kStateCount; ++s) {
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t address = 0x82A00000 + 0x100 * s + 0x10 * k;
        put_u32(contest::kStateTable + 12 * s + 4 * k, address);
        const std::string name = std::string(1, "eux"[k]) + std::to_string(s);
        fake(address, [this, name](PPCContext& c, uint8_t*) {
          EXPECT_EQ(guest::r32(c.r3), kR) << name;
          handlers.push_back(name);
          if (on) on(name);
        });
      }
    }
  }
  void frame() {
    handlers.clear();
    ctx.r3 = kR;
    sub_8269A070(ctx, base);
  }
  std::vector<std::string> handlers;
  std::function<void(const std::string&)> on;
};

using Trace = std::vector<std::string>;

// An update's request is taken at the next frame: exit, enter and the new
// state's update run in that frame. An enter that requests another state
// makes it current without its enter.
TEST_F(PushContestSpineTest, RequestedStateRunsExitEnterAndUpdateAtTheNextFrame) {
  put_traced_table();
  r().state = 2;
  r().next_state = 2;
  on = [this](const std::string& name) {
    if (name == "u2") r().next_state = 4;
  };
  frame();
  EXPECT_EQ(handlers, (Trace{"u2"}));
  EXPECT_EQ(r().state, 2);
  on = nullptr;
  frame();
  EXPECT_EQ(handlers, (Trace{"x2", "e4", "u4"}));
  EXPECT_EQ(r().state, 4);
  frame();
  EXPECT_EQ(handlers, (Trace{"u4"}));

  r().next_state = 5;
  on = [this](const std::string& name) {
    if (name == "e5") r().next_state = 6;
  };
  frame();
  EXPECT_EQ(handlers, (Trace{"x4", "e5", "u6"}));
  EXPECT_EQ(r().state, 6);
  EXPECT_EQ(r().next_state, 6);
}

// The dispatcher clears byte +11 of characters 0 and 1 (only).
TEST_F(PushContestSpineTest, DispatcherClearsTheContestantsByteEleven) {
  put_traced_table();
  for (uint32_t i = 0; i < 3; ++i) put_u8(character(i) + 11, 7);
  frame();
  EXPECT_EQ(u8(character(0) + 11), 0);
  EXPECT_EQ(u8(character(1) + 11), 0);
  EXPECT_EQ(u8(character(2) + 11), 7);
}

// A state word beyond the table's rows calls nothing from outside it.
TEST_F(PushContestSpineTest, StateOutsideTheTableCallsNoHandler) {
  put_traced_table();
  put_u32(contest::kStateTable + 12 * 7 + 4, 0x82A00000);  // a word past the last row
  r().state = 7;
  r().next_state = 7;
  frame();
  EXPECT_TRUE(handlers.empty());
  r().next_state = 1;
  frame();
  EXPECT_EQ(handlers, (Trace{"e1", "u1"}));
}

// Paused or suspended by the mode byte, the intro's count stands while the
// pad input of both players still runs each frame.
TEST_F(PushContestSpineTest, PauseAndModeByteHoldTheStatesButNotThePadInput) {
  put_state_table();
  struct Case {
    uint8_t pause, mode;
    int32_t phase_after;  // after two frames
  };
  for (const Case& c : {Case{1, 0, 50}, Case{0, 1, 50}, Case{2, 2, 48}, Case{0, 0, 48}}) {
    r().state = contest::kStateIntro;
    r().next_state = contest::kStateIntro;
    r().phase_frames = 50;
    r().intro_skip = 0;
    contest::kPauseByte(base) = c.pause;
    contest::kModeByte(base) = c.mode;
    calls.clear();
    frame();
    frame();
    EXPECT_EQ(r().phase_frames, c.phase_after) << int{c.pause} << " " << int{c.mode};
    const auto input = calls_to(0x8269D6D0);
    ASSERT_EQ(input.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(input[k].r3, kR);
      EXPECT_EQ(input[k].r4, k % 2);
    }
  }
}

// The camera vector times the scale, each of x, y, z truncated toward zero
// into its own word; beyond the range saturates, NaN gives 0x80000000.
TEST_F(PushContestSpineTest, CameraWordsHoldTruncatedScaledComponents) {
  put_f32(contest::kCameraScale, 2.0f);
  struct Case {
    float x, y, z;
    int32_t ix, iy, iz;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c :
       {Case{-1.35f, 3.9f, -0.4f, -2, 7, 0},
        Case{2e10f, -2e10f, nan, std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}}) {
    put_f32(contest::kCameraVector, c.x);
    put_f32(contest::kCameraVector + 4, c.y);
    put_f32(contest::kCameraVector + 8, c.z);
    contest::kPauseByte(base) = 1;
    frame();
    EXPECT_EQ(contest::kCameraIntX(base), c.ix);
    EXPECT_EQ(contest::kCameraIntY(base), c.iy);
    EXPECT_EQ(contest::kCameraIntZ(base), c.iz);
  }
}

// The bout reset clears both players and the camera request to the image's
// values and keeps the move ids and bout counts; the match reset also zeroes
// the counters and sets the fade at rest. Bytes the resets do not own keep
// their contents.
TEST_F(PushContestSpineTest, ResetsStoreTheImageValuesAndKeepWhatTheyDoNotOwn) {
  put_f32(contest::kCameraParamDefault, 3.25f);
  guest::fill_guest(base, kR, 0xEE, sizeof(contest::PushContestState));
  p(0).move_id = 17;
  p(1).move_id = 44;
  p(0).bouts_won = 2;
  p(1).bouts_won = 1;
  ctx.r3 = kR;
  sub_82699F60(ctx, base);
  for (uint32_t i = 0; i < 2; ++i) {
    auto& q = p(i);
    EXPECT_EQ(q.move_id, i == 0 ? 17 : 44);
    EXPECT_EQ(q.bouts_won, i == 0 ? 2 : 1);
    EXPECT_EQ(q.on_floor, 1);
    EXPECT_EQ(q.last_move, 88);
    EXPECT_EQ(q.last_group, 88);
    for (int32_t word : {q.action_state.get(), q.mode.get(), q.landed_hit.get(), q.was_hit.get(),
                         q.attack_window.get(), q.word_44.get(), q.braced.get(), q.word_180.get(),
                         q.cpu_plan.get(), q.cpu_countdown.get()})
      EXPECT_EQ(word, 0);
    for (float f : {q.reach_length.get(), q.body_radius.get(), q.overlap_radius.get(),
                    q.fall_height.get(), q.reach_offset.w.get(), q.body_offset.x.get(),
                    q.overlap_offset.y.get(), q.joint_base.z.get(), q.displacement.w.get(),
                    q.previous_root.x.get(), q.push_direction.y.get()})
      EXPECT_EQ(f, kZero);
    EXPECT_EQ(q.target_heading, static_cast<int32_t>(0xEEEEEEEE)) << "not the reset's";
    EXPECT_EQ(r().stick_x[i], 0);
    EXPECT_EQ(r().stick_y[i], 0);
    EXPECT_EQ(r().x_history[i][7], 0);
    EXPECT_EQ(r().y_history[i][0], 0);
  }
  EXPECT_EQ(r().tilt_rate_z, kZero);
  EXPECT_EQ(r().tilt_rate_x, kZero);
  EXPECT_EQ(u32(kR + 80), 0xEEEEEEEEu) << "the tilt angles are not the bout reset's";
  EXPECT_EQ(r().camera_target.x, kZero);
  EXPECT_EQ(r().camera_target.w, kZero);
  EXPECT_EQ(r().camera_params[0], kZero);
  EXPECT_EQ(r().camera_params[1], kZero);
  EXPECT_EQ(r().camera_params[2], 3.25f);
  EXPECT_EQ(r().camera_words[0] + r().camera_words[1] + r().camera_words[2], 0);
  EXPECT_EQ(r().camera_mode, 0);
  EXPECT_EQ(r().camera_mode_param, kOne);
  EXPECT_EQ(r().camera_focus, 0);
  EXPECT_EQ(u32(kR + 12), 0xEEEEEEEEu) << "the bout counter is the match reset's";
  EXPECT_EQ(u32(kR + 608), 0xEEEEEEEEu);

  ctx.r3 = kR;
  sub_82699EF0(ctx, base);
  EXPECT_EQ(r().bout_counter, 0);
  EXPECT_EQ(p(0).bouts_won, 0);
  EXPECT_EQ(p(1).bouts_won, 0);
  EXPECT_EQ(r().fade_rate, 0);
  EXPECT_EQ(r().fade_level, 0);
  EXPECT_EQ(r().fade_max, 20);
  EXPECT_EQ(u32(kR + 620), 0xEEEEEEEEu);
}

// The static initialiser of the game's globals runs the bout reset once.
TEST_F(PushContestSpineTest, StartUpInitialiserRunsTheBoutReset) {
  p(1).last_move = 3;
  sub_82A6E948(ctx, base);
  EXPECT_EQ(p(1).last_move, 88);
  EXPECT_EQ(p(0).on_floor, 1);
  EXPECT_EQ(r().fade_max, 20);
}

class PushContestEndTest : public ContestStateFixture {
 protected:
  static constexpr uint32_t kTracks = 0x40020000;
  static uint32_t mark(uint32_t girl) { return 0x83986D98 + 5076 + 312 * girl; }
  void SetUp() override {
    ContestStateFixture::SetUp();
    // Character 0 is girl 3, character 1 girl 7; code 0x30 is no girl.
    put_u8(character(0) + 1, 0x21);
    put_u8(character(1) + 1, 0x22);
    put_u8(contest::kGirlIndexTable + 0x21, 3);
    put_u8(contest::kGirlIndexTable + 0x22, 7);
    put_u8(contest::kGirlIndexTable + 0x30, 9);
    contest::kCameraTracks(base) = kTracks;
  }
};

// A player who won a bout marks the opponent's girl, only while the word
// 0x833B7458 is 0; a character without a girl (index 9 and up) is skipped.
TEST_F(PushContestEndTest, MarksTheOpponentsGirlOfEachPlayerWhoWonABout) {
  struct Case {
    uint32_t gate;
    int32_t won0, won1;
    uint8_t code1;
    bool mark3, mark7;
  };
  for (const Case& c : {Case{0, 1, 0, 0x22, false, true}, Case{0, 0, 2, 0x22, true, false},
                        Case{0, 3, 1, 0x22, true, true}, Case{1, 3, 1, 0x22, false, false},
                        Case{0, 2, 1, 0x30, true, false}}) {
    put_u8(mark(3), 0);
    put_u8(mark(7), 0);
    put_u8(mark(9), 0);
    put_u8(character(1) + 1, c.code1);
    r().running = 1;
    contest::kMarkGate(base) = c.gate;
    p(0).bouts_won = c.won0;
    p(1).bouts_won = c.won1;
    sub_82699DA8(ctx, base);
    EXPECT_EQ(u8(mark(3)), c.mark3 ? 1 : 0) << c.gate << c.won0 << c.won1;
    EXPECT_EQ(u8(mark(7)), c.mark7 ? 1 : 0) << c.gate << c.won0 << c.won1;
    EXPECT_EQ(u8(mark(9)), 0);
  }
}

// The end clears the running word, the four participant flags and the
// platform byte and releases camera track 0 and the current track; a second
// call, with the contest no longer running, does nothing.
TEST_F(PushContestEndTest, EndsOnceAndReleasesTheCameraTracks) {
  r().running = 1;
  p(0).bouts_won = 1;
  for (uint32_t c = 0; c < 4; ++c) put_u8(character(c) + 10, 1);
  contest::kPlatformShown(base) = 1;
  for (uint32_t slot : {0u, 2u, 3u}) put_u32(kTracks + 4144 * slot + 3620, 1);
  contest::kCameraTrackIndex(base) = 2;
  sub_82699DA8(ctx, base);
  EXPECT_EQ(r().running, 0);
  for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(u8(character(c) + 10), 0);
  EXPECT_EQ(contest::kPlatformShown(base), 0);
  EXPECT_EQ(u32(kTracks + 4132), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kTracks + 4144 * 2 + 4132), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kTracks + 4144 * 3 + 4132), 0u);

  put_u8(mark(7), 0);
  put_u8(character(2) + 10, 1);
  put_u32(kTracks + 4132, 5);
  sub_82699DA8(ctx, base);
  EXPECT_EQ(u8(mark(7)), 0);
  EXPECT_EQ(u8(character(2) + 10), 1);
  EXPECT_EQ(u32(kTracks + 4132), 5u);
}

// A current track index of 8 or more releases only track 0.
TEST_F(PushContestEndTest, CurrentTrackBeyondTheEightSlotsIsLeftAlone) {
  r().running = 1;
  put_u32(kTracks + 3620, 1);
  put_u32(kTracks + 4144 * 8 + 3620, 1);
  contest::kCameraTrackIndex(base) = 8;
  sub_82699DA8(ctx, base);
  EXPECT_EQ(u32(kTracks + 4132), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kTracks + 4144 * 8 + 4132), 0u);
}

}  // namespace
}  // namespace velra::test
