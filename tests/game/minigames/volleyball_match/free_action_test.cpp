// Free action of a volleyball player: requests, the placing requests and the
// turn of the step motions, over small character, path and ball fixtures.
#include "game_test.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

class FreeActionTest : public PlayerActionTest {
 protected:
  void run(uint32_t p) {
    ctx.r3 = p;
    sub_8268BEE8(ctx, base);
  }
};

TEST_F(FreeActionTest, RequestStartsUnlessTheRuleKeepsTheMotion) {
  struct Case {
    uint16_t request, current;
    bool starts;
    float rate;
  };
  const Case cases[] = {
      {0, 60, false, 0},              // a stand request does not cut in above 57
      {0, 57, true, kActionUnit},     //   but does at 57
      {2, 2, false, 0},               // not restarted
      {2, 0, true, kActionUnit},      // the other stand motion gives way
      {58, 58, false, 0},             // the run stance is not restarted
      {58, 90, true, kActionUnit},    //   from any other motion
      {498, 498, true, kActionUnit},  // any other request starts, even the same motion
      {173, 12, true, kQueuedRate},   // at the queued rate
      {472, 12, true, kQueuedRate},
  };
  for (const Case& c : cases) {
    CharacterState& cs = playing(3, c.current, 0);
    cs.queued = c.request;
    cs.jump_allowed = 2;
    cs.position = {1.0f, 2.0f, 3.0f};
    run(3);
    EXPECT_EQ(started(3), c.starts) << c.request << " over " << c.current;
    EXPECT_EQ(cs.action.get(), c.starts ? c.request : c.current) << c.request;
    if (c.starts) {
      EXPECT_EQ(cs.action_48.get(), c.rate) << c.request;
    }
    EXPECT_EQ(cs.queued.get(), kNoAction) << c.request;
    EXPECT_EQ(cs.jump_allowed, 0) << c.request;
    EXPECT_EQ(cs.position.x.get(), 1.0f) << c.request;  // only 497, 500 and 537 place
    EXPECT_EQ(cs.position.z.get(), 3.0f) << c.request;
  }
}

TEST_F(FreeActionTest, PlacingRequestsMoveThePlayerAfterTheStart) {
  move_target(base, 1).contact = {7.0f, 8.0f, 9.0f};
  ball(base).plan_contact = {-4.0f, -5.0f, -6.0f};
  ball(base).commit_target = {40.0f, 50.0f, 60.0f};
  struct Case {
    uint16_t request;
    float x, z, rate;
  };
  for (const Case& c : {Case{497, 7.0f, 9.0f, kQueuedRate}, Case{500, 7.0f, 9.0f, kQueuedRate},
                        Case{537, -4.0f, -6.0f, kActionUnit}}) {
    CharacterState& cs = playing(1, 12, 0);
    cs.queued = c.request;
    cs.position = {1.0f, 2.0f, 3.0f};
    run(1);
    EXPECT_EQ(cs.action.get(), c.request);
    EXPECT_EQ(cs.action_48.get(), c.rate) << c.request;
    EXPECT_EQ(cs.position.x.get(), c.x) << c.request;
    EXPECT_EQ(cs.position.y.get(), 2.0f) << c.request;
    EXPECT_EQ(cs.position.z.get(), c.z) << c.request;
    // The motion started from where the player stood.
    EXPECT_EQ(cs.start_position.x.get(), 1.0f) << c.request;
    EXPECT_EQ(cs.start_position.z.get(), 3.0f) << c.request;
  }
}

TEST_F(FreeActionTest, StepMotionsTurnTowardTheDesiredFacing) {
  // In the serve phase player 1 of side word 0 faces the net at +0x4000.
  kMatchPhase(base) = 2;
  struct Case {
    uint16_t motion;
    uint32_t facing, after;
  };
  const Case cases[] = {
      {10, 0x3000, 0x371C},  // class 1: at most 0x71C per frame
      {25, 0x3800, 0x3C72},  // class 2: the dead zone 0x38E is left over
      {18, 0x3C72, 0x3C72},  //   inside it no turn
      {9, 0x3000, 0x3000},   // no class
      {26, 0x3000, 0x3000},  // class 3
  };
  for (const Case& c : cases) {
    CharacterState& cs = playing(1, c.motion, 0);
    cs.facing = c.facing;
    run(1);
    EXPECT_FALSE(started(1));
    EXPECT_EQ(cs.facing.get(), c.after) << c.motion;
  }
  // The turn follows the motion the request has just started.
  CharacterState& cs = playing(1, 30, 0);
  cs.queued = 12;
  cs.facing = 0x3000;
  run(1);
  EXPECT_EQ(cs.facing.get(), 0x371Cu);
}

}  // namespace
}  // namespace velra::test
