// The spike jump: the jump stages, the grading of airborne frames, the launch
// and its swing, the retimed swing, the attack record mirror, the landing
// follow-ups, the hit and the turn.
#include <vector>

#include "player_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kP = 2;                           // team 0; partner 0
// A row is 40 bytes long. The tests use its four u16 frame limits at +0 to +6 and the u16 launch
// frame at +24.
constexpr uint32_t kGradeRow = 0x82AE3DE0 + 40 * 3;  // default table, girl row 1 + 2
constexpr uint32_t kAimDepth = 0x821CB16C, kMirroredAimDepth = 0x82200274;
constexpr uint32_t kCloseSwing = 0x821CE5A0, kMiddleSwing = 0x821CE108;
constexpr uint32_t kSwingHeight = 0x823EBA6C, kSwingMargin = 0x821CE4A4;
constexpr uint32_t kFlightFactor = 0x821CE398;
constexpr uint32_t kStandHeight = 0x823EBD78;
// Four u16 motions in the order start, second, air, landing, followed by the f32 flight time at
// +8.
constexpr uint32_t kJumpTemplate = 0x82ADE1AC;

// Drives the per-frame spike routine for one player over hand-placed guest memory. SetUp leaves
// the player in action state 4 with round values for every limit, so a test sets only the stage,
// clock or motion it is about and then calls run() once per frame.
class SpikeActionTest : public PlayerFrameTest {
 protected:
  void SetUp() override {
    PlayerFrameTest::SetUp();
    // The grading row is found through a chain: character code 5 indexes the girl map, which gives
    // girl 3, whose record holds group 1, which selects row 1 + 2. Changing one link alone makes
    // the routine read a row that the test has not filled.
    put_u8(kGirlMap + 5, 3);
    guest::at<GirlVolleyRecord>(base, kGirlVolleyRecords + 16 * 3).group = 1;
    cs().code = 5;
    const uint16_t limits[] = {2, 4, 6, 9};
    for (uint32_t k = 0; k < 4; ++k) put_u16(kGradeRow + 2 * k, limits[k]);
    // One past the last graded count: frames up to 10 only grade the jump, and the 11th counted
    // frame launches it.
    put_u16(kGradeRow + 24, 11);
    put_f32(kAimDepth, 6.0f);
    put_f32(kMirroredAimDepth, -6.0f);
    put_f32(kCloseSwing, 4.0f);
    put_f32(kMiddleSwing, 7.0f);
    put_f32(kSwingMargin, 2.0f);
    put_f32(kSwingHeight, 1.0f);
    // Starting an action copies its entry's class into action_state, so class 4 keeps the player
    // in the spike state when a test runs several frames or cases.
    for (const uint16_t m : {542, 543, 546, 548, 558, 560, 562}) motion_entry(m).action_class = 4;
    place_hand_on_the_ball_step(kP);  // touches only while the contact window is open
    cs().action_state = 4;
    // No player has this index, so the mirror into the attack record stays off unless a test names
    // kP. The frame counter block_timing lives in the same record and is counted regardless.
    attack().attacker = 0xFF;
  }
  CharacterState& cs() { return character(base, kP); }
  VolleyPlayerRecord& vp() { return player_record(base, kP); }
  VolleyAttackRecord& attack() { return guest::at<VolleyAttackRecord>(base, kAttackRecord); }
  JumpScriptRecord& script() {
    return guest::at<JumpScriptRecord>(base, kJumpScripts + sizeof(JumpScriptRecord) * kP);
  }
  void run() {
    ctx.r3 = kP;
    sub_8268CAB0(ctx, base);
  }
};

// A frame advances the jump clock by 0.75, and reaching the take-off time in window.x is enough:
// 1.0 becomes 1.75, still short of 2.5, then 2.5, which takes off. The counter starts at 9 to show
// that take-off resets it.
TEST_F(SpikeActionTest, RunUpTakesOffAtTheTakeOffTime) {
  vp().stage = 0;
  vp().plan_36 = 1.0f;
  vp().plan_52 = 3.0f;
  run();
  EXPECT_EQ(vp().plan_36.get(), 1.0f);  // no jump: the clock stands
  EXPECT_EQ(vp().plan_52.get(), kRest);

  vp().stage = 1;
  vp().window.x = 2.5f;
  attack().block_timing = 9;
  run();
  EXPECT_EQ(vp().plan_36.get(), 1.75f);
  EXPECT_EQ(vp().stage, 1);
  EXPECT_EQ(attack().block_timing, 9);
  run();
  EXPECT_EQ(vp().stage, 2);
  EXPECT_EQ(attack().block_timing, 0);
  EXPECT_EQ(static_cast<int8_t>(vp().stage59), 0);  // grading starts next frame
}

TEST_F(SpikeActionTest, AirborneFramesAreGradedAgainstTheGirlsRow) {
  // Steps 2 and 3 count the frame before grading it; steps 1 and 4 grade the count as it stands;
  // step 0 does neither, so the 7 survives. The grade is the number of limits the count has
  // passed, with equality not yet passing: 4 frames pass only the limit 2 and give 1, while 5 also
  // pass 4 and give 2.
  struct Case {
    uint8_t counter, step;
    uint8_t counted;
    int8_t grade;
  };
  const Case cases[] = {
      {0, 2, 1, 0}, {1, 3, 2, 0},  {2, 2, 3, 1}, {3, 3, 4, 1}, {4, 2, 5, 2},
      {8, 2, 9, 3}, {9, 3, 10, 4}, {5, 1, 5, 2}, {5, 4, 5, 2}, {0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    vp().stage = 2;
    vp().stage59 = 7;
    attack().block_timing = c.counter;
    cs().jump_allowed = c.step;
    run();
    EXPECT_EQ(attack().block_timing, c.counted) << int{c.counter} << " " << int{c.step};
    EXPECT_EQ(static_cast<int8_t>(vp().stage59), c.grade) << int{c.counter};
    EXPECT_EQ(vp().stage, 2) << int{c.counter};  // not launched yet
    EXPECT_EQ(vp().decided, 0);
  }
}

// The counter goes from 10 to 11, the launch frame, which sets grade 5 whatever the limits say.
// Only the depth of the old target is replaced by a real aim. From z = 2 that aim at 6 is 4 away,
// hence the close swing 558. The retiming waits for the next frame, so the stage is still 3.
TEST_F(SpikeActionTest, LaunchFixesTheAimAndStartsTheSwing) {
  vp().stage = 2;
  vp().plan_52 = 3.0f;
  vp().target = VolleyVec3{9.0f, 9.0f, 9.0f};
  cs().position.z = 2.0f;
  attack().block_timing = 10;
  cs().jump_allowed = 2;
  run();
  EXPECT_EQ(vp().decided, 1);
  EXPECT_EQ(static_cast<int8_t>(vp().stage59), 5);
  EXPECT_EQ(vp().stage, 3);
  EXPECT_EQ(vp().plan_52.get(), kRest);
  EXPECT_EQ(vp().target.x.get(), kRest);
  EXPECT_EQ(vp().target.y.get(), kRest);
  EXPECT_EQ(vp().target.z.get(), 6.0f);
  EXPECT_EQ(cs().action.get(), 558);

  // A launch frame of 0 launches in the first airborne frame, uncounted.
  put_u16(kGradeRow + 24, 0);
  vp().stage = 2;
  vp().decided = 0;
  vp().stage59 = 7;
  attack().block_timing = 0;
  cs().jump_allowed = 1;
  run();
  EXPECT_EQ(attack().block_timing, 0);
  EXPECT_EQ(vp().decided, 1);
  EXPECT_EQ(static_cast<int8_t>(vp().stage59), 5);
  EXPECT_EQ(vp().stage, 3);
}

TEST_F(SpikeActionTest, SwingByDistanceOrPartnerPlay) {
  // Distance to the aim depth picks 558, 546 or 560. Partner play overrides it with 562 when the
  // team mode is 2 and the gate is set, unless the last contact was partner 0's, of kind 3 or 4
  // and with a real argument.
  struct Case {
    float z;
    uint32_t side;
    uint8_t team_mode;
    uint32_t gate;
    uint8_t toucher, kind;
    float argument;
    uint16_t swing;
  };
  const Case cases[] = {
      {2.0f, 0, 0, 0, 0, 3, 1.0f, 558},   // d = 4: close, equality included
      {10.0f, 0, 0, 0, 0, 3, 1.0f, 558},  // the distance is absolute
      {1.5f, 0, 0, 0, 0, 3, 1.0f, 546},   // d = 4.5
      {-1.0f, 0, 0, 0, 0, 3, 1.0f, 560},  // d = 7 is not below the middle limit
      {-2.0f, 1, 0, 0, 0, 3, 1.0f, 558},  // mirrored aim at −6
      {2.0f, 1, 0, 0, 0, 3, 1.0f, 560},   // d = 8 from the mirrored aim
      {2.0f, 0, 2, 1, 1, 3, 1.0f, 562},   // partner play
      {2.0f, 0, 2, 0, 1, 3, 1.0f, 558},   // no gate
      {2.0f, 0, 1, 1, 1, 3, 1.0f, 558},   // other team mode
      {2.0f, 0, 2, 1, 0, 3, 1.0f, 558},   // the partner received: by distance
      {2.0f, 0, 2, 1, 0, 4, 1.0f, 558},   // or set
      {2.0f, 0, 2, 1, 0, 5, 1.0f, 562},   // another contact kind
      {2.0f, 0, 2, 1, 0, 4, kRest, 562},  // no contact argument
  };
  for (const Case& c : cases) {
    // A launch leaves stage 3 and decided set, so each case has to be put back to one frame before
    // the launch.
    vp().stage = 2;
    vp().decided = 0;
    attack().block_timing = 10;
    cs().jump_allowed = 2;
    cs().position.z = c.z;
    kSideWord(base) = c.side;
    team_record(base, 0).request = c.team_mode;
    team_tactic(base).active = c.gate;
    ball(base).contact_player = c.toucher;
    ball(base).contact_code = c.kind;
    ball(base).contact_argument = c.argument;
    run();
    EXPECT_EQ(cs().action.get(), c.swing) << c.z << " " << c.side << " " << int{c.team_mode} << " "
                                          << int{c.toucher} << " " << int{c.kind};
  }
}

// With decided left unset, stage 3 finds no swing to retime: it drops the jump and starts a
// slow-motion ramp back to the standard rate.
TEST_F(SpikeActionTest, StageThreeWithoutLaunchRampsBackAndEndsTheJump) {
  put_f32(0x823EB9D8, 0.5f);
  put_f32(kSlowStartScale, 0.5f);
  vp().stage = 3;
  vp().plan_52 = 3.0f;
  run();
  EXPECT_EQ(vp().stage, 0);
  EXPECT_EQ(vp().plan_52.get(), kRest);
  EXPECT_EQ(slow().owner, kP);
  EXPECT_EQ(slow().active, 1);
  EXPECT_EQ(slow().duration.get(), 15);
  EXPECT_EQ(slow().end_modifier.get(), kStandard);
}

TEST_F(SpikeActionTest, LaunchedSwingIsRetimedToTheBallsPassThroughTheSwingHeight) {
  // A flight through the swing height at ball times 2 and 3: a = 1, roots of
  // τ² − 5τ + 6 with the discriminant factor 4 and the denominator factor 2.
  put_f32(kFlightFactor, 1.0f);
  // The retiming puts the game time scale back to this unit value. It differs from the 0.25 set in
  // the loop, so the write is visible.
  put_f32(kUnitFloat, 0.125f);
  VolleyBallState& b = ball(base);
  b.gravity = 1.0f;
  // The swing height is 1, so the constant term is 7 - 1 = 6.
  b.origin.y = 7.0f;
  b.flight_velocity.y = -5.0f;
  // With 0.5 frames already played, 7.5 remain until the contact frame. Spread over the time left
  // they give the rate: 7.5 for t = 1 and 15 for t = 0.5. The mark makes the contact frame valid;
  // without it a retime falls back to the unit rate.
  motion_timing(558).contact_frames = 8;
  motion_timing(558).contact_mark = 1;
  struct Case {
    float ball_time, t;
  };
  const Case cases[] = {
      {1.0f, 1.0f},   // the earlier pass is still ahead
      {2.5f, 0.5f},   // past it: the later pass
      {3.5f, 4.25f},  // past both: hit time 4 + margin 2 − clock 1.75
  };
  for (const Case& c : cases) {
    vp().stage = 3;
    vp().decided = 1;
    vp().plan_36 = 1.0f;
    vp().window.y = 4.0f;
    b.ball_t = c.ball_time;
    cs().action = 558;
    cs().played = 0.5f;
    slow().active = 1;
    put_f32(kGameTimeScale, 0.25f);
    run();
    EXPECT_EQ(cs().action_48.get(), 7.5f / c.t) << c.ball_time;
    EXPECT_EQ(vp().stage, 4);
    EXPECT_EQ(slow().active, 0);
    EXPECT_EQ(f32(kGameTimeScale), 0.125f);
  }
}

TEST_F(SpikeActionTest, FollowThroughEndsAtTheEndTime) {
  vp().stage = 4;
  vp().plan_36 = 4.0f;
  vp().window.z = 5.5f;
  run();
  EXPECT_EQ(vp().stage, 4);
  run();
  EXPECT_EQ(vp().stage, 0);
}

TEST_F(SpikeActionTest, OnlyTheNamedAttackerWritesTheAttackRecord) {
  vp().stage = 4;
  vp().plan_36 = 1.0f;
  vp().window = VolleyVec3{2.0f, 3.0f, 9.0f};
  vp().plan_52 = 5.0f;
  vp().decided = 1;
  vp().unused_58 = 0x42;
  vp().stage59 = 5;
  vp().role = 0x12345678;
  attack().block_timing = 6;
  // Another player is named first, so the zeros expected below show that kP's frame wrote nothing.
  // That frame still moves kP's clock, which is why the mirrored value after the second run is 1.0
  // + 2 * 0.75 = 2.5.
  attack().attacker = 1;
  run();
  EXPECT_EQ(attack().plan[0].get(), 0.0f);
  EXPECT_EQ(attack().stage, 0);

  attack().attacker = kP;
  run();
  const float expected[] = {2.5f, 2.0f, 3.0f, 9.0f, 5.0f};
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(attack().plan[k].get(), expected[k]) << k;
  EXPECT_EQ(attack().stage, 4);
  EXPECT_EQ(attack().decided, 1);
  EXPECT_EQ(attack().byte_22, 0x42);
  EXPECT_EQ(attack().jump_kind, 5);
  EXPECT_EQ(attack().block_timing, 6);
  EXPECT_EQ(attack().list_selector.get(), 0x12345678);
}

TEST_F(SpikeActionTest, StartedJumpMotionsQueueTheirLandings) {
  put_f32(kStandHeight, 0.625f);
  put_f32(0x823EB984, 0.5f);
  // The jump template: no start motion, its own air and landing motions and
  // a flight time that only the template gives.
  const uint16_t template_motions[] = {kNoAction, 0x4444, 0x5555, 0x6666};
  for (uint32_t k = 0; k < 4; ++k) put_u16(kJumpTemplate + 2 * k, template_motions[k]);
  put_f32(kJumpTemplate + 8, 9.5f);
  // A landing of 0x1111 means that none is queued by the motion. Motion 542 does both: it takes
  // off and queues 547, which must replace the template's landing, so the queueing has to come
  // after the template is copied.
  struct Case {
    uint16_t motion;
    uint8_t started;
    uint16_t landing;
    bool jump;
  };
  const Case cases[] = {
      {542, 1, 547, true},  {543, 1, 0x1111, true},  {546, 1, 547, false},
      {548, 1, 549, false}, {558, 1, 559, false},    {560, 1, 561, false},
      {562, 1, 563, false}, {546, 0, 0x1111, false}, {547, 1, 0x1111, false},
  };
  for (const Case& c : cases) {
    slow().active = 0;
    script() = JumpScriptRecord{};
    script().motions[2] = 0x2222;
    script().motions[3] = 0x1111;
    cs().action = c.motion;
    cs().motion_started = c.started;
    cs().jump_allowed = 0;
    run();
    // A take-off starts the scripted jump from the template (its air and
    // landing motions unless a landing is queued after it).
    const uint16_t air = c.jump ? 0x5555 : 0x2222, landing = c.jump ? 0x6666 : 0x1111;
    EXPECT_EQ(script().motions[3].get(), c.landing == 0x1111 ? landing : c.landing) << c.motion;
    EXPECT_EQ(script().motions[2].get(), c.landing == 0x1111 ? air : kNoAction) << c.motion;
    EXPECT_EQ(script().active, c.jump ? 1 : 0) << c.motion;
    EXPECT_EQ(script().flight_time.get(), c.jump ? 9.5f : 0.0f) << c.motion;
    EXPECT_EQ(cs().jump_allowed, c.jump ? 1 : 0) << c.motion;
    EXPECT_EQ(slow().active, c.jump ? 1 : 0) << c.motion;
    if (!c.jump) continue;
    EXPECT_EQ(script().target.y.get(), 0.625f);  // the stand point's height
    EXPECT_EQ(slow().owner, kP);
    EXPECT_EQ(slow().duration.get(), 3);
  }
}

// The touch is detected in every case, but without a launch nothing is committed and the swing
// keeps its rate. Swings 546, 558 and 560 commit kind 5, while 562 and 548 commit kind 7.
TEST_F(SpikeActionTest, HitCommitsOnlyALaunchedSpike) {
  struct Case {
    uint16_t motion;
    uint8_t launched;
    uint8_t kind;
  };
  const Case cases[] = {{546, 1, 5}, {558, 1, 5}, {560, 1, 5},
                        {562, 1, 7}, {548, 1, 7}, {546, 0, 0xFF}};
  for (const Case& c : cases) {
    // 0xFF means no event is pending. The previous case leaves one behind, and a commit is refused
    // while an event waits.
    ball(base).pending_code = 0xFF;
    vp().decided = c.launched;
    vp().stage = 0;
    cs().action = c.motion;
    cs().action_48 = 0.25f;
    cs().contact_made = 0;
    cs().leave_to = 1;  // the contact window is open
    run();
    EXPECT_EQ(cs().contact_made, 1) << c.motion;  // the check found the touch
    EXPECT_EQ(ball(base).pending_code, c.kind) << c.motion;
    EXPECT_EQ(cs().action_48.get(), c.launched ? kStandard : 0.25f) << c.motion;
    if (c.launched) {
      EXPECT_EQ(ball(base).pending_player, kP);
      EXPECT_EQ(ball(base).pending_argument.get(), kStandard);
    }
  }
}

TEST_F(SpikeActionTest, TurnTowardTheDesiredFacingByTheMotionsLimit) {
  kMatchPhase(base) = 2;  // desired facing: the net, +0x4000 for team 0 on side 1
  kSideWord(base) = 1;
  struct Case {
    uint16_t motion;
    uint32_t facing;
  };
  // Starting from 0, motions 538 and 564 reach the desired quarter turn in one frame, 546 is held
  // to 0x71C, about 10 degrees, and 532 and 0 do not turn.
  const Case cases[] = {{538, 0x4000}, {564, 0x4000}, {546, 0x71C}, {532, 0}, {0, 0}};
  for (const Case& c : cases) {
    cs().facing = 0;
    cs().action = c.motion;
    run();
    EXPECT_EQ(cs().facing.get(), c.facing) << c.motion;
  }
}

TEST_F(SpikeActionTest, RequestsOfOtherStatesAreDropped) {
  struct Case {
    uint16_t request;
    uint8_t request_class;
    bool started;
  };
  // Classes 0, 2, 4 and 7 may interrupt the spike, while class 3 may not. The queue is emptied
  // either way, so a refused request is not tried again in a later frame.
  const Case cases[] = {
      {532, 0, true}, {537, 2, true}, {538, 7, true}, {600, 4, true}, {601, 3, false}};
  for (const Case& c : cases) {
    motion_entry(c.request).action_class = c.request_class;
    // A started request overwrites the state with its own class, so state 4 is restored for the
    // next case.
    cs().action_state = 4;
    cs().action = 1;
    cs().queued = c.request;
    run();
    EXPECT_EQ(cs().action.get(), c.started ? c.request : 1) << c.request;
    EXPECT_EQ(cs().queued.get(), kNoAction);
  }
}

}  // namespace
}  // namespace velra::test
