// The action dispatcher: the routine of each action state, the reset byte and
// the follow-on before it, the ball-action-pending flag and the motion clock.
#include "minigames/volleyball/volleyball_action_queue.h"
#include "player_frame_fixture.h"

namespace velra::test {
namespace {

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

// Each state's routine leaves its own mark on one common setup: request 500
// of the set's class (free, serve and set start it, receive and spike drop
// it, block and turn leave it queued; free and set also move the player to
// her path's contact point, and the set does so even for a request it drops,
// so a set run in the receive's state would show), the serve clock (serve),
// the spike plan (spike), the facing (block and spike turn, turn adds its
// step) and a landing jump script that the jump step ends after the state
// routine, unless the free action has cleared the jump step first.
TEST_F(ActionDispatchTest, StateSelectsTheActionRoutine) {
  constexpr uint16_t kRequest = 500, kTurnMotion = 820, kLanding = 900;
  constexpr uint32_t kFacing = 0x1000;
  // One turn step back: the block turns to the net at 0xC000, the spike to
  // the desired facing, which this setup also puts behind the player.
  constexpr uint32_t kTurned = kFacing - 0x71C;
  constexpr float kStand = 1.0f, kPathX = 7.0f;
  struct Case {
    uint8_t state;
    uint16_t action, queued;
    float x;
    uint32_t facing;
    float serve_clock, spike_plan;
    uint8_t script_active;
    uint8_t contact_after;  // the serve and spike routines move a made contact on to 2
  };
  const Case cases[] = {
      {0, kRequest, kNoAction, kPathX, kFacing, 10.0f, 7.0f, 1, 0},
      {1, kRequest, kNoAction, kStand, kFacing, 10.75f, 7.0f, 0, 0},
      {2, kTurnMotion, kNoAction, kStand, kFacing, 10.0f, 7.0f, 0, 1},
      {3, kRequest, kNoAction, kPathX, kFacing, 10.0f, 7.0f, 0, 0},
      {4, kTurnMotion, kNoAction, kStand, kTurned, 10.0f, kRest, 0, 2},
      {5, kTurnMotion, kRequest, kStand, kTurned, 10.0f, 7.0f, 1, 1},
      {6, kTurnMotion, kRequest, kStand, kFacing, 10.0f, 7.0f, 0, 1},
      {7, kTurnMotion, kRequest, kStand, kFacing + 0x100, 10.0f, 7.0f, 0, 1},
      {8, kTurnMotion, kRequest, kStand, kFacing, 10.0f, 7.0f, 0, 1},
      {200, kTurnMotion, kRequest, kStand, kFacing, 10.0f, 7.0f, 0, 1},
  };
  motion_entry(kRequest).action_class = 3;
  motion_entry(kRequest).ball_action = 255;
  move_target(base, 2).contact.x = kPathX;
  auto& serve = guest::at<VolleyServeBlock>(base, kServeBlock);
  auto& script = guest::at<JumpScriptRecord>(base, kJumpScripts + sizeof(JumpScriptRecord) * 2);
  for (const Case& c : cases) {
    CharacterState& cs = character(base, 2);
    cs.action_state = c.state;
    cs.action = kTurnMotion;
    cs.queued = kRequest;
    cs.position.x = kStand;
    cs.facing = kFacing;
    cs.contact_made = 1;
    cs.jump_allowed = 4;
    move_target(base, 2).turn_step = 0x100;
    serve.set_timer = 10.0f;
    player_record(base, 2).plan_52 = 7.0f;
    script.active = 1;
    script.motions[3] = kLanding;
    dispatch(2);
    EXPECT_EQ(cs.action.get(), c.action) << int{c.state};
    EXPECT_EQ(cs.queued.get(), c.queued) << int{c.state};
    EXPECT_EQ(cs.position.x.get(), c.x) << int{c.state};
    EXPECT_EQ(cs.facing.get(), c.facing) << int{c.state};
    EXPECT_EQ(serve.set_timer.get(), c.serve_clock) << int{c.state};
    EXPECT_EQ(player_record(base, 2).plan_52.get(), c.spike_plan) << int{c.state};
    EXPECT_EQ(script.active, c.script_active) << int{c.state};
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

// The reset runs the free action on action 0: a stand request, which the free
// action only starts over motions up to 57, starts; without a request the
// player stays on action 0 in state 0, not marked as started.
TEST_F(ActionDispatchTest, ResetByteDropsToStateZeroWithMotionZero) {
  CharacterState& cs = character(base, 3);
  for (const uint16_t request : {uint16_t{2}, kNoAction}) {
    cs.approach_block = 1;
    cs.action_state = 3;
    cs.action = 99;
    cs.queued = request;
    cs.motion_started = 1;
    dispatch(3);
    EXPECT_EQ(cs.queued.get(), kNoAction);
    if (request == 2) {
      EXPECT_EQ(cs.action.get(), 2);
      EXPECT_EQ(cs.motion_started, 1);
    } else {
      EXPECT_EQ(cs.action.get(), 0);
      EXPECT_EQ(cs.action_state, 0);
      EXPECT_EQ(cs.motion_started, 0);
    }
  }
}

TEST_F(ActionDispatchTest, EndedMotionChainsBeforeTheStateRoutine) {
  motion_entry(30).next = 31;
  motion_entry(31).action_class = 2;
  CharacterState& cs = character(base, 0);
  cs.action_state = 0;
  cs.action = 30;
  cs.wait_done = 1;
  cs.queued = 0;  // a queued 0 does not hold the chain back
  dispatch(0);
  EXPECT_EQ(cs.action.get(), 31);
  // The receive action of the new state drops the request (not of its
  // class); the free action would have started it over motion 30.
  EXPECT_EQ(cs.queued.get(), kNoAction);
  EXPECT_EQ(cs.action_state, 2);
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
