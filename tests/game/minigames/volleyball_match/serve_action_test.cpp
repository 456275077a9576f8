// The serve action: the serve clock, the serve power of a press, the hit
// request, the requests the serve takes or drops, the smash slow motion and
// the serve contact.
#include <vector>

#include "player_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kServeKinds = 0x82ADEDE4;
constexpr uint32_t kIdleList = 0x83E72000;
// The kind-2 threshold rows, five words per girl row; player 1's girl is of row 1.
constexpr uint32_t kServeThresholds = 0x82AE3D68;
constexpr uint32_t kWindows = kServeThresholds + 20;
constexpr uint32_t kSmashThreshold = 0x821CE488;
constexpr uint8_t kKind = 2;
constexpr uint16_t kHitMotion = 171;

class ServeActionTest : public PlayerFrameTest {
 protected:
  void SetUp() override {
    PlayerFrameTest::SetUp();
    const uint32_t kind = kServeKinds + 20 * kKind;
    put_u16(kind + 2, kHitMotion);
    put_u16(kind + 6, 3);    // contact delay
    put_u16(kind + 8, 10);   // window base
    put_u16(kind + 10, 30);  // press deadline
    put_u16(kind + 16, 13);  // early hit
    put_u16(kind + 18, 20);  // late hit
    // Window ends 12, 15, 19 and 24 (base + offset).
    const uint16_t offsets[] = {2, 5, 9, 14};
    for (uint32_t k = 0; k < 4; ++k) put_u16(kWindows + 4 * k, offsets[k]);
    // Row 0 would grade every press late: a lookup of another row shows.
    for (uint32_t k = 0; k < 4; ++k) put_u16(kServeThresholds + 4 * k, 0);
    character(base, 1).code = 1;
    put_u8(kGirlMap + 1, 3);
    guest::at<GirlVolleyRecord>(base, kGirlVolleyRecords + 16 * 3).group = 1;
    place_hand_on_the_ball_step(1);
    serve().variant = kKind;
    serve().set_timer = kRest;
    kServeChoice(base) = 9;
    for (const uint16_t m : {170, 171, 172}) motion_timing(m).contact_mark = 1;
    motion_timing(170).contact_frames = 40;
    motion_timing(kHitMotion).contact_frames = 25;
    put_f32(kSmashThreshold, 4.0f);
    for (const uint16_t m : {58, 140, 141, 142, 170, 171, 172, 303, 320, 500}) {
      motion_entry(m).action_class = 1;
    }
    cs().action_state = 1;
  }
  VolleyServeBlock& serve() { return guest::at<VolleyServeBlock>(base, kServeBlock); }
  CharacterState& cs() { return character(base, 1); }
  void run() {
    ctx.r3 = 1;
    sub_8268B890(ctx, base);
  }
  // Runs the serve with the clock at t0 and returns the clock after it.
  float run_at(float t0) {
    serve().set_timer = t0;
    run();
    return serve().set_timer;
  }

  // Opens (or closes) the contact window of the serving player's motion.
  void contact_window(bool open) { cs().leave_to = open ? 1 : 0; }
};

TEST_F(ServeActionTest, ClockRunsOnceTheTossBegins) {
  struct Case {
    float t0;
    uint16_t motion;
    float t;
  };
  const Case cases[] = {
      {kRest, 0, kRest},  {kRest, 143, kRest}, {kRest, 139, kRest},
      {kRest, 140, 0.5f}, {kRest, 142, 0.5f},  {3.0f, 0, 3.75f},
  };
  for (const Case& c : cases) {
    cs().action = c.motion;
    EXPECT_EQ(run_at(c.t0), c.t) << c.t0 << " " << c.motion;
  }
}

TEST_F(ServeActionTest, PressPowerIsTheFirstWindowNotPassed) {
  struct Case {
    float t;
    int8_t power;
  };
  const Case cases[] = {{12.0f, 0}, {12.25f, 1}, {15.0f, 1}, {19.0f, 2},
                        {24.0f, 3}, {24.25f, 4}, {29.25f, 4}};
  cs().action = 0;
  for (const Case& c : cases) {
    serve().script_lock = 1;
    serve().power_decided = 0;
    run_at(c.t - kStep);
    EXPECT_EQ(static_cast<int8_t>(kServeChoice(base)), c.power) << c.t;
    EXPECT_EQ(serve().power_decided, 1) << c.t;
  }
  // A decided power is not graded again (a press at 11.75 would be power 0).
  run_at(11.0f);
  EXPECT_EQ(kServeChoice(base), 4);
}

TEST_F(ServeActionTest, NoPressMakesTheServeLateAtTheDeadline) {
  cs().action = 0;
  run_at(29.25f - kStep);
  EXPECT_EQ(kServeChoice(base), 9);
  EXPECT_EQ(serve().script_lock, 0);
  EXPECT_EQ(serve().power_decided, 0);
  run();  // the clock reaches 30
  EXPECT_EQ(kServeChoice(base), 4);
  EXPECT_EQ(serve().script_lock, 1);
  EXPECT_EQ(serve().power_decided, 1);
}

TEST_F(ServeActionTest, TossAsksForTheHitEarlyOnlyOnceThePowerIsDecided) {
  struct Case {
    float t;
    bool decided;
    bool hit;
  };
  const Case cases[] = {{13.0f, true, true},
                        {12.75f, true, false},
                        {13.0f, false, false},
                        {19.75f, false, false},
                        {20.0f, false, true}};
  for (const Case& c : cases) {
    cs().action = 141;
    serve().script_lock = c.decided ? 1 : 0;
    serve().power_decided = c.decided ? 1 : 0;
    kServeChoice(base) = 1;
    cs().played = 2.0f;
    run_at(c.t - kStep);
    EXPECT_EQ(cs().action.get(), c.hit ? kHitMotion : 141) << c.t << c.decided;
    EXPECT_EQ(cs().queued.get(), kNoAction);
    if (c.hit) {
      // Retimed so that the contact (25 frames in, at played = K0) comes at
      // the kind's hit contact 25 + 3 less the clock.
      EXPECT_EQ(cs().action_48.get(), (25.0f - kRest) / (28.0f - c.t)) << c.t;
    }
  }
}

TEST_F(ServeActionTest, HitRequestIsRetimedFromTheKindsHitMotionAndCancelsSlowMotion) {
  slow().active = 1;
  slow().owner = 3;
  slow().counter = 2;
  put_f32(kGameTimeScale, 0.5f);
  cs().action = 0;
  cs().queued = 170;
  run_at(7.25f);  // t = 8: the contact is 25 + 3 − 8 = 20 frames away
  EXPECT_EQ(cs().action.get(), 170);
  EXPECT_EQ(cs().queued.get(), kNoAction);
  EXPECT_EQ(cs().action_48.get(), (40.0f - kRest) / 20.0f);
  EXPECT_EQ(slow().owner, 0xFF);
  EXPECT_EQ(slow().active, 0);
  EXPECT_EQ(f32(kGameTimeScale), kStandard);
}

TEST_F(ServeActionTest, RequestsTheServeTakesOrDrops) {
  put_u8(kGirlMap + 4, 1);
  put_u32(0x82ADEFAC + 4, kIdleList);
  for (uint16_t k = 0; k < 11; ++k) put_u16(kIdleList + 2 * k, static_cast<uint16_t>(300 + k));
  put_u16(kIdleList + 2 * 3, 303);
  put_u16(kIdleList + 2 * 7, 307);
  cs().code = 4;
  struct Case {
    uint16_t current, request;
    uint8_t stage;
    bool started;
  };
  const Case cases[] = {
      {0, 58, 0, true},    {0, 58, 1, false},    {58, 58, 0, false},   {0, 140, 1, true},
      {142, 142, 0, true}, {307, 320, 0, false}, {303, 303, 0, false}, {303, 320, 0, true},
      {500, 500, 0, true}, {308, 308, 0, false},
  };
  for (const Case& c : cases) {
    cs().action = c.current;
    cs().queued = c.request;
    cs().played = 5.0f;
    serve().variant_queued = c.stage;
    run_at(kRest);
    EXPECT_EQ(cs().action.get(), c.started ? c.request : c.current)
        << c.current << " " << c.request << " " << int{c.stage};
    // A start resets the motion clock.
    EXPECT_EQ(cs().played.get(), c.started ? kRest : 5.0f) << c.current << " " << c.request;
    EXPECT_EQ(cs().queued.get(), kNoAction);
  }
}

TEST_F(ServeActionTest, SmashTossStartsTheSlowMotionOnlyWhenNoneRuns) {
  put_f32(kSlowStartScale, 0.25f);
  cs().action = 142;
  cs().played = 3.875f;
  run_at(1.0f);
  EXPECT_EQ(slow().active, 0);
  cs().played = 4.0f;
  run_at(1.0f);
  EXPECT_EQ(slow().active, 1);
  EXPECT_EQ(slow().owner, 1);
  EXPECT_EQ(slow().duration.get(), 10);
  EXPECT_EQ(slow().modifier.get(), 0.25f);
  // A running ramp is left as it is.
  slow().owner = 3;
  slow().counter = 2;
  slow().modifier = 0.75f;
  run_at(1.0f);
  EXPECT_EQ(slow().owner, 3);
  EXPECT_EQ(slow().counter.get(), 2);
  EXPECT_EQ(slow().modifier.get(), 0.75f);
}

TEST_F(ServeActionTest, ContactStrikesTheServeAndCommitsItUnlessAContactIsPending) {
  VolleyPlayerRecord& record = player_record(base, 1);
  record.target = VolleyVec3{1.25f, 2.5f, -3.75f};
  record.target_time = 6.5f;
  contact_window(true);
  for (const bool pending : {false, true}) {
    ball(base).pending_code = pending ? 8 : 0xFF;
    ball(base).pending_player = 0x33;
    cs().action = 170;
    cs().contact_made = 0;
    player_record(base, 1).may_play = 7;
    serve().variant_queued = 1;
    run_at(2.0f);
    EXPECT_EQ(serve().variant_queued, 2);
    EXPECT_EQ(cs().contact_made, 1);
    EXPECT_EQ(player_record(base, 1).may_play, 0);  // the contact check took the touch
    const VolleyBallState& b = ball(base);
    if (pending) {
      EXPECT_EQ(b.pending_code, 8);
      EXPECT_EQ(b.pending_player, 0x33);
      continue;
    }
    EXPECT_EQ(b.pending_code, 2);
    EXPECT_EQ(b.pending_player, 1);
    EXPECT_EQ(b.pending_state, 1);
    EXPECT_EQ(b.pending_action.get(), 170);
    EXPECT_EQ(b.planned_T.get(), 6.5f);
    EXPECT_EQ(b.pending_argument.get(), kStandard);
    EXPECT_EQ(b.commit_target.x.get(), 1.25f);
    EXPECT_EQ(b.commit_target.y.get(), 2.5f);
    EXPECT_EQ(b.commit_target.z.get(), -3.75f);
  }
  // No contact (the window is closed): a made contact only moves on to 2.
  contact_window(false);
  cs().contact_made = 1;
  serve().variant_queued = 1;
  run_at(2.0f);
  EXPECT_EQ(cs().contact_made, 2);
  EXPECT_EQ(serve().variant_queued, 1);
}

}  // namespace
}  // namespace velra::test
