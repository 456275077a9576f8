// The pushing contest's bout cycle: the ready phase's random length and its
// camera change, the start signal held by the mode byte, the bout's position
// commit outside a move's frame window, the bout credit with its camera and
// the decision between the next bout and the match result.
#include <cmath>

#include "contest_state_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRingClamp = 0x8269D430;
constexpr uint32_t kTurn = 0x8269E7F0;
constexpr uint32_t kReadyBound = 0x821CB0F8;
constexpr uint32_t kMoveTable = 0x82AC0B38;

class PushContestBoutTest : public ContestStateFixture {
 protected:
  void call(void (*handler)(PPCContext&, uint8_t*)) {
    ctx.r3 = kR;
    handler(ctx, base);
  }
};

// The ready phase lasts x + 61 updates for the random x below the bound word,
// the camera changing after 20 of them; x = 0 gives 61.
TEST_F(PushContestBoutTest, ReadyPhaseLastsSixtyOnePlusTheRandomCount) {
  for (uint32_t bound : {1u, 30u}) {
    put_u32(kReadyBound, bound);
    if (bound > 1) {
      put_f32(0x823EC090, std::ldexp(1.0f, -32));
      ctx.r3 = 0x83DC6870;
      ctx.r4 = 12345;
      sub_824707C0(ctx, base);
    }
    call(sub_8269AA00);
    const int32_t x = r().phase_frames - 60;
    EXPECT_EQ(r().camera_mark, x + 40);
    if (bound == 1) {
      EXPECT_EQ(x, 0);
    }
    if (bound > 1) {
      EXPECT_TRUE(x > 0 && x < 30) << x;
    }
    EXPECT_EQ(r().camera_mode, 1);
    EXPECT_EQ(r().fade_rate, 1);
    int camera_update = 0, request_update = 0;
    for (int n = 1; n <= 200 && request_update == 0; ++n) {
      call(sub_8269ACC0);
      if (camera_update == 0 && r().camera_mode == 2) camera_update = n;
      if (r().next_state == contest::kStateBout) request_update = n;
    }
    EXPECT_EQ(request_update, x + 61) << bound;
    EXPECT_EQ(camera_update, 20) << bound;
    r().next_state = contest::kStateReady;
  }
}

// A bout prepared after a bout first resets the bout fields (the shared
// reset and the contest's own); the current camera track, when active, is
// put in the contest's mode.
TEST_F(PushContestBoutTest, ReadyEnterResetsAfterABoutAndSetsTheTrackMode) {
  constexpr uint32_t kTracks = 0x40020000;
  contest::kCameraTracks(base) = kTracks;
  put_u32(kReadyBound, 1);
  struct Case {
    int32_t new_bout;
    uint32_t current;
    bool reset, track;
  };
  for (const Case& c :
       {Case{1, 1, true, true}, Case{0, 1, false, true}, Case{0, 8, false, false}}) {
    for (uint32_t slot : {1u, 8u}) {
      put_u32(kTracks + 4144 * slot + 3620, 1);
      put_u32(kTracks + 4144 * slot + 3548, 6);
      put_u32(kTracks + 4144 * slot + 2928, 0);
      put_u32(kTracks + 4144 * slot + 2880 + 44, 6);
    }
    contest::kCameraTrackIndex(base) = c.current;
    r().new_bout = c.new_bout;
    p(1).last_move = 3;
    calls.clear();
    call(sub_8269AA00);
    EXPECT_EQ(p(1).last_move, c.reset ? 88 : 3);
    EXPECT_EQ(calls_to(0x8269F488).size(), c.reset ? 1u : 0u);
    const uint32_t slot = kTracks + 4144 * c.current;
    EXPECT_EQ(u32(slot + 3548), c.track ? 0u : 6u) << c.current;
    EXPECT_EQ(u32(slot + 2928), c.track ? 11u : 0u) << c.current;
    EXPECT_EQ(u32(slot + 2880 + 44), c.track ? 0u : 6u) << c.current;
  }
}

// While the mode byte is 1 the count stands and no start signal is given,
// also when the count is at 0.
TEST_F(PushContestBoutTest, NoStartSignalWhileTheModeByteIsOne) {
  struct Case {
    uint8_t mode;
    int32_t phase, phase_after, next;
  };
  for (const Case& c : {Case{1, 0, 0, 2}, Case{1, 7, 7, 2}, Case{2, 0, 0, 3}, Case{0, 7, 6, 2}}) {
    contest::kModeByte(base) = c.mode;
    r().phase_frames = c.phase;
    r().camera_mark = 40;
    r().next_state = contest::kStateReady;
    for (int n = 0; n < 3 && c.mode == 1; ++n) call(sub_8269ACC0);
    if (c.mode != 1) call(sub_8269ACC0);
    EXPECT_EQ(r().phase_frames, c.phase_after) << int{c.mode} << " " << c.phase;
    EXPECT_EQ(r().next_state, c.next) << int{c.mode} << " " << c.phase;
  }
}

// A contestant whose motion frame n lies in its move's window e+40 <= n <
// e+44 keeps its displacement; outside it the ring clamp's displacement is
// added to x and z. The player who is out is never committed.
TEST_F(PushContestBoutTest, PositionCommitOutsideTheMovesFrameWindow) {
  p(0).move_id = 5;
  p(1).move_id = 6;
  for (uint32_t move : {5u, 6u}) {
    put_u32(kMoveTable + 48 * move + 40, 10);
    put_u32(kMoveTable + 48 * move + 44, 20);
  }
  answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == kRingClamp) {
      const uint32_t i = guest::r32(c.r4);
      p(i).displacement.x = 1.5f + static_cast<float>(i);
      p(i).displacement.z = -2.25f;
      p(i).joint_base.x = 5.0f;
    }
  };
  struct Case {
    int32_t out;
    uint32_t n0, n1;
    bool commit0, commit1;
  };
  for (const Case& c : {Case{0, 9, 10, true, false}, Case{0, 19, 20, false, true},
                        Case{1, 30, 30, false, true}, Case{2, 5, 25, true, false}}) {
    r().out = c.out;
    for (uint32_t i = 0; i < 2; ++i) {
      put_f32(character(i) + 12, 10.0f);
      put_f32(character(i) + 20, 20.0f);
      put_u32(0x834271F0 + 288 * i, i == 0 ? c.n0 : c.n1);
    }
    calls.clear();
    call(sub_8269AF08);
    const bool commit[2] = {c.commit0, c.commit1};
    size_t clamps = 0;
    for (uint32_t i = 0; i < 2; ++i) {
      clamps += commit[i];
      EXPECT_EQ(f32(character(i) + 12), commit[i] ? 11.5f + static_cast<float>(i) : 10.0f)
          << c.n0 << " " << c.n1 << " player " << i;
      EXPECT_EQ(f32(character(i) + 20), commit[i] ? 17.75f : 20.0f) << i;
      if (commit[i]) {
        EXPECT_EQ(p(i).displacement.x, kZero) << "cleared after the commit";
        EXPECT_EQ(p(i).joint_base.x, 5.0f) << "only the displacement is cleared again";
      }
    }
    EXPECT_EQ(calls_to(kRingClamp).size(), clamps);
    EXPECT_EQ(r().next_state, c.out != 0 ? contest::kStateBoutResult : 0);
    r().next_state = 0;
  }
}

// The bout's frame count runs up, and each facing goes through the turn
// routine with the player's target heading and turn-step word.
TEST_F(PushContestBoutTest, BoutFrameCountsUpAndTurnsBothFacings) {
  r().phase_frames = 4;
  p(0).target_heading = 1000;
  p(1).target_heading = 64000;
  put_u32(character(0) + 24, 300);
  put_u32(character(1) + 24, 500);
  answer = [](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == kTurn) c.r3 = guest::r32(c.r4) + 7;
  };
  call(sub_8269AF08);
  EXPECT_EQ(r().phase_frames, 5);
  EXPECT_EQ(r().fade_rate, -1);
  const auto turns = calls_to(kTurn);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].r5, 1000u);
  EXPECT_EQ(turns[0].r6, kR + 128 + 16);
  EXPECT_EQ(turns[1].r5, 64000u);
  EXPECT_EQ(turns[1].r6, kR + 336 + 16);
  EXPECT_EQ(u32(character(0) + 24), 307u);
  EXPECT_EQ(u32(character(1) + 24), 507u);
}

// The bout result credits the winner (the player who is not out) and points
// the camera by the loser's facing: theta = a * K + B as one multiply-add,
// y = theta + C * k * D with k the unit value when player 1 is out.
TEST_F(PushContestBoutTest, BoutCreditGoesToTheWinnerWithTheLosersCamera) {
  put_f32(0x823EB9AC, 0.001f);
  put_f32(0x8228B9A4, 0.3f);
  put_f32(0x8228B9B0, -1.25f);
  put_f32(0x821CB134, 2.0f);
  put_f32(0x823EB8F8, 3.0f);
  put_f32(0x821CB16C, 8.0f);
  put_u32(character(0) + 24, static_cast<uint32_t>(-16384));
  put_u32(character(1) + 24, 12000);
  struct Case {
    int32_t out;
    int32_t won0, won1, focus;
    int32_t facing;
    float k;
  };
  for (const Case& c : {Case{1, 0, 1, 2, -16384, -1.25f}, Case{2, 1, 0, 1, 12000, kOne}}) {
    p(0).bouts_won = 0;
    p(1).bouts_won = 0;
    r().out = c.out;
    r().camera_words[0] = 1;
    call(sub_8269B110);
    EXPECT_EQ(p(0).bouts_won, c.won0);
    EXPECT_EQ(p(1).bouts_won, c.won1);
    EXPECT_EQ(r().phase_frames, 50);
    EXPECT_EQ(r().camera_words[0], 0);
    const float theta = guest::fma(static_cast<float>(c.facing), 0.001f, 0.3f);
    EXPECT_EQ(r().camera_target.y, theta + 2.0f * c.k * 3.0f) << c.out;
    EXPECT_EQ(r().camera_target.x, 3.0f);
    EXPECT_EQ(r().camera_target.w, 8.0f);
    EXPECT_EQ(r().camera_mode_param, c.k);
    EXPECT_EQ(r().camera_focus, c.focus);
    EXPECT_EQ(r().camera_mode, 1);
  }
}

// At the end of the result count a winner with fewer than three bouts starts
// the next bout (new music, the new-bout flag, one more bout counted); three
// bouts request the match result and count no bout.
TEST_F(PushContestBoutTest, ThirdWinEndsTheMatchOtherwiseTheNextBout) {
  put_u32(0x83961324, 5);  // current music: any pick differs
  for (uint32_t k = 0; k < 8; ++k) put_u32(0x82AB1184 + 4 * k, 0x100 + k);
  for (int32_t wins : {2, 3}) {
    r().out = 1;
    p(1).bouts_won = wins;
    r().phase_frames = 0;
    r().bout_counter = 4;
    r().new_bout = 0;
    r().next_state = contest::kStateBoutResult;
    put_u32(0x83961318, 0);
    call(sub_8269B2A8);
    if (wins < 3) {
      const uint32_t pick = u32(0x83961328);
      EXPECT_EQ(u32(0x83961318), 0x100 + pick);
      EXPECT_EQ(u32(0x83961320), 0x100 + pick);
      EXPECT_EQ(r().new_bout, 1);
      EXPECT_EQ(r().next_state, contest::kStateReady);
      EXPECT_EQ(r().bout_counter, 5);
    } else {
      EXPECT_EQ(u32(0x83961318), 0u);
      EXPECT_EQ(r().new_bout, 0);
      EXPECT_EQ(r().next_state, contest::kStateMatchResult);
      EXPECT_EQ(r().bout_counter, 4);
    }
  }
}

// The result camera turns on the first update of the count only, by the
// deciding outcome flag.
TEST_F(PushContestBoutTest, ResultCameraOnTheFirstUpdateByTheOutcomeFlag) {
  put_f32(0x82289314, 4.0f);
  put_f32(0x821CB160, 5.0f);
  put_f32(0x82064468, 6.0f);
  put_f32(0x821CD7C0, 7.0f);
  struct Case {
    int32_t phase, four;
    int32_t mode;
    float w, param;
  };
  for (const Case& c :
       {Case{50, 0, 2, 4.0f, 6.0f}, Case{50, 1, 2, 5.0f, 7.0f}, Case{49, 0, 1, 0.0f, 0.0f}}) {
    r().out = 2;
    r().phase_frames = c.phase;
    r().outcome_four = c.four;
    r().camera_mode = 1;
    r().camera_target.w = 0.0f;
    r().camera_mode_param = 0.0f;
    call(sub_8269B2A8);
    EXPECT_EQ(r().phase_frames, c.phase - 1);
    EXPECT_EQ(r().camera_mode, c.mode) << c.phase << " " << c.four;
    EXPECT_EQ(r().camera_target.w, c.w) << c.phase << " " << c.four;
    EXPECT_EQ(r().camera_mode_param, c.param) << c.phase << " " << c.four;
    if (c.mode == 2) {
      EXPECT_EQ(r().camera_focus, 1);
    }
  }
}

// The exit of the result clears the loser's participant flag; an out word
// that names nobody clears nothing.
TEST_F(PushContestBoutTest, ResultExitClearsOnlyTheLosersFlag) {
  for (int32_t out : {1, 2, 0}) {
    for (uint32_t c = 0; c < 3; ++c) put_u8(character(c) + 10, 1);
    put_u8(character(0) - 152 + 10, 1);
    r().out = out;
    call(sub_8269B588);
    EXPECT_EQ(u8(character(0) + 10), out == 1 ? 0 : 1) << out;
    EXPECT_EQ(u8(character(1) + 10), out == 2 ? 0 : 1) << out;
    EXPECT_EQ(u8(character(0) - 152 + 10), 1) << out;
  }
}

}  // namespace
}  // namespace velra::test
