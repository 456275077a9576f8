// The action dispatcher: the routine of each action state, the reset byte and
// the follow-on before it, the ball-action-pending flag and the motion clock.
#include <vector>

#include "player_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFree = 0x8268BEE8, kReceive = 0x8268C198, kSet = 0x8268C8A8;
constexpr uint32_t kBlock = 0x8268D258, kTurn = 0x8268D840, kJumpStep = 0x8268E290;

class ActionDispatchTest : public PlayerFrameTest {
 protected:
  void dispatch(uint32_t p) {
    ctx.r3 = p;
    sub_8268B6D8(ctx, base);
  }
  PlayerSnapshot& snapshot(uint32_t p) {
    return guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  }
};

TEST_F(ActionDispatchTest, StateSelectsTheActionRoutine) {
  struct Case {
    uint8_t state;
    std::vector<std::string> calls;
    uint8_t contact_after;  // the serve and spike routines move a made contact on to 2
  };
  const Case cases[] = {
      {0, {"8268BEE8:2", "8268E290:2"}, 1},
      {1, {"8268E290:2"}, 2},
      {2, {"8268C198:2", "8268E290:2"}, 1},
      {3, {"8268C8A8:2", "8268E290:2"}, 1},
      {4, {"8268E290:2"}, 2},
      {5, {"8268D258:2", "8268E290:2"}, 1},
      {6, {"8268E290:2"}, 1},
      {7, {"8268D840:2", "8268E290:2"}, 1},
      {8, {"8268E290:2"}, 1},
      {200, {"8268E290:2"}, 1},
  };
  for (const Case& c : cases) {
    trace.clear();
    CharacterState& cs = character(base, 2);
    cs.action_state = c.state;
    cs.contact_made = 1;
    dispatch(2);
    EXPECT_EQ(calls_of({kFree, kReceive, kSet, kBlock, kTurn, kJumpStep}), c.calls) << int{c.state};
    EXPECT_EQ(cs.contact_made, c.contact_after) << int{c.state};
  }
}

TEST_F(ActionDispatchTest, PendingFlagFollowsTheActionState) {
  struct Case {
    uint8_t before, now;
    uint16_t action;
    uint16_t has_contact;
    uint8_t window;
    uint8_t flag, expected;
  };
  const Case cases[] = {
      {0, 2, 20, 1, 2, 0, 1},         // into a ball-playing state
      {6, 1, 20, 1, 2, 0, 1},         //
      {5, 4, 20, 0, 0, 0, 1},         //
      {2, 5, 20, 1, 2, 1, 0},         // out of one
      {3, 6, 20, 0, 0, 1, 0},         //
      {5, 3, 20, 0, 0, 7, 1},         //
      {3, 3, 20, 1, 2, 1, 0},         // the contact window of a contact motion passed
      {3, 3, 20, 0, 2, 7, 7},         // no contact in the motion
      {3, 3, 20, 1, 1, 7, 7},         // window still open
      {3, 3, kNoAction, 1, 2, 7, 7},  // no motion
  };
  motion_timing(20).contact_mark = 0;
  for (const Case& c : cases) {
    CharacterState& cs = character(base, 1);
    cs.action_state = c.now;
    cs.action = c.action;
    cs.leave_to = c.window;
    motion_timing(20).contact_mark = c.has_contact;
    snapshot(1).action_state = c.before;
    player_record(base, 1).may_play = c.flag;
    dispatch(1);
    EXPECT_EQ(player_record(base, 1).may_play, c.expected)
        << int{c.before} << "->" << int{c.now} << " " << c.action;
  }
}

TEST_F(ActionDispatchTest, ResetByteDropsToStateZeroWithMotionZero) {
  CharacterState& cs = character(base, 3);
  cs.approach_block = 1;
  cs.action_state = 3;
  cs.action = 99;
  cs.motion_started = 1;
  uint16_t seen = 0xAAAA;
  answers[kFree] = [&](PPCContext&) { seen = character(base, 3).action; };
  dispatch(3);
  EXPECT_EQ(calls_of({kFree, kSet}), std::vector<std::string>{"8268BEE8:3"});
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(cs.motion_started, 0);
}

TEST_F(ActionDispatchTest, EndedMotionChainsBeforeTheStateRoutine) {
  motion_entry(30).next = 31;
  motion_entry(31).action_class = 2;
  CharacterState& cs = character(base, 0);
  cs.action_state = 0;
  cs.action = 30;
  cs.wait_done = 1;
  dispatch(0);
  EXPECT_EQ(cs.action.get(), 31);
  EXPECT_EQ(calls_of({kFree, kReceive}), std::vector<std::string>{"8268C198:0"});
  // The start marked the motion as started this frame; nothing clears it after.
  EXPECT_EQ(cs.motion_started, 1);
}

TEST_F(ActionDispatchTest, MotionClockAdvancesByTheFrameStepInEveryState) {
  for (const uint8_t state : {6, 0, 9}) {
    CharacterState& cs = character(base, 1);
    cs.action_state = state;
    cs.played = 2.125f;
    dispatch(1);
    EXPECT_EQ(cs.played.get(), 2.875f) << int{state};
  }
}

}  // namespace
}  // namespace velra::test
