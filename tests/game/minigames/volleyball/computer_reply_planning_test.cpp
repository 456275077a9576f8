// Computer player reply planning: who of the two goes for the ball, the path
// scan with its reach map and windows, the near-path script, the block join
// and the chance tests, and the request or script each reply ends in.
#include <cmath>
#include <limits>
#include <vector>

#include "computer_player_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCloseReach = 0x82C09C48, kHeightWeight = 0x823EBD7C;
constexpr uint32_t kFarDistance = 0x823EB8BC;
constexpr uint32_t kNoReplyGauge = 0x821CE008;

class ComputerReplyPlanningTest : public ComputerPlayerTest {
 protected:
  void SetUp() override {
    ComputerPlayerTest::SetUp();
    put_f32(kReachHeight, 1.0f);  // H
    put_f32(kNearReach, 3.0f);
    put_f32(kMiddleReach, 3.5f);
    put_f32(kCloseReach, 5.0f);
    put_f32(kHeightWeight, 2.0f);
    put_f32(kFarDistance, 1000.0f);
    put_f32(kNoReplyGauge, 8.0f);
    put_f32(kParams + 144, 100.0f);  // path distance
    draws_give({});
  }
  // A path of `count` points far from the origin, from index `first`.
  void path(int32_t first, int16_t count) {
    ball(base).whole_frames = first;
    ball(base).trajectory_count = count;
    for (int32_t i = 0; i < count; ++i) ball(base).trajectory[i] = {50.0f, 2.0f, 0.0f};
  }
  void point(int32_t i, float x, float y = 2.0f) { ball(base).trajectory[i] = {x, y, 0.0f}; }
  std::vector<uint8_t> map(uint32_t from, size_t n) const { return bytes(kReachMap + from, n); }
};

TEST_F(ComputerReplyPlanningTest, PathScanMarksTheMapAndAnswersInTheWindows) {
  struct Case {
    std::vector<std::pair<int32_t, float>> points;  // step j and x (height 2)
    uint32_t result;
    std::vector<uint8_t> marks;  // map bytes of steps 0 to 5 (0xEE unwritten)
  };
  const Case cases[] = {
      // Close points never end the scan; near, middle and far points mark 2, 1, 3, 0.
      {{{0, 0.5f}, {1, 2.9f}, {2, 3.4f}, {3, 4.0f}, {4, 0.9f}}, 0, {2, 1, 1, 3, 2, 0}},
      {{{3, 2.0f}, {4, 2.0f}}, 1, {0, 0, 0, 1, 0xEE, 0xEE}},  // near: from step 4
      {{{4, 3.2f}, {5, 3.2f}}, 1, {0, 0, 0, 0, 1, 0xEE}},     // middle: from step 5
      {{{13, 2.0f}, {14, 0.2f}}, 0, {0, 0, 0, 0, 0, 0}},      // near past step 12 ends it
  };
  for (const Case& c : cases) {
    path(3, 3 + 20);
    for (const auto& [j, x] : c.points) point(3 + j, x);
    guest::fill_guest(base, kReachMap, 0xEE, 600);
    EXPECT_EQ(run(sub_8267E5C8, 2), c.result);
    EXPECT_EQ(map(0, 3), (std::vector<uint8_t>{0, 0, 0})) << "the frames already flown";
    EXPECT_EQ(map(3, 6), c.marks);
  }
  // Past step 13 a middle point ends the scan; the map stays written to it.
  path(3, 3 + 20);
  point(3 + 14, 3.2f);
  guest::fill_guest(base, kReachMap, 0xEE, 600);
  EXPECT_EQ(run(sub_8267E5C8, 2), 0u);
  EXPECT_EQ(u8(kReachMap + 3 + 14), 0xEE);
  EXPECT_EQ(u8(kReachMap + 3 + 13), 0);
}

TEST_F(ComputerReplyPlanningTest, LowPointsCountTheirWeightedHeight) {
  // At height 1 (not above H) with weight 2: sqrt(2.9² + (2 − 1)²) = 3.07, a
  // middle point, where its plane distance 2.9 would be a near one.
  path(0, 10);
  point(4, 2.9f, 1.0f);
  EXPECT_EQ(run(sub_8267E5C8, 2), 0u);
  EXPECT_EQ(u8(kReachMap + 4), 1);
  // Raised by one above the ground, the player reaches it at plane distance.
  cs(2).position.y = 0.5f;  // 2 − 1.5 = 0.5: sqrt(8.41 + 0.25) = 2.94
  EXPECT_EQ(run(sub_8267E5C8, 2), 1u);
}

TEST_F(ComputerReplyPlanningTest, PathScanClearsAtMostTheMapAndStopsAtTheCount) {
  guest::fill_guest(base, kReachMap, 0xEE, 600 + 20);
  path(0, 0);
  ball(base).whole_frames = 700;
  ball(base).trajectory_count = 600;
  EXPECT_EQ(run(sub_8267E5C8, 2), 0u);
  EXPECT_EQ(map(590, 10), std::vector<uint8_t>(10, 0));
  EXPECT_EQ(map(600, 20), std::vector<uint8_t>(20, 0xEE)) << "the block after the map";

  guest::fill_guest(base, kReachMap, 0xEE, 600);
  path(5, 5);  // nothing ahead
  EXPECT_EQ(run(sub_8267E5C8, 2), 0u);
  EXPECT_EQ(map(4, 2), (std::vector<uint8_t>{0, 0xEE}));
  guest::fill_guest(base, kReachMap, 0xEE, 600);
  path(0, 4);  // a short path with no point in the windows
  point(3, 2.0f);
  EXPECT_EQ(run(sub_8267E5C8, 2), 0u);
  EXPECT_EQ(map(0, 5), (std::vector<uint8_t>{0, 0, 0, 1, 0xEE}));
}

TEST_F(ComputerReplyPlanningTest, NearPathScriptLooksThirteenPointsAhead) {
  put_f32(kParams + 144, 2.0f);
  struct Case {
    int32_t first;
    int16_t count;
    int32_t near_index;
    float near_x;
    bool starts;
  };
  const Case cases[] = {
      {10, 40, 12, 2.0f, true},   // the first point looked at: whole frames + 2
      {10, 40, 24, 1.0f, true},   // the thirteenth
      {10, 40, 25, 0.0f, false},  // the fourteenth
      {10, 40, 11, 0.0f, false},  // before the first
      {10, 40, 20, 2.001f, false}, {10, 15, 14, 2.0f, true},  // a short path repeats its last point
      {10, 15, 15, 0.0f, false},                              // a point past the count is not read
      {0, 0, 0, 1.0f, true},                                  // an empty path reads point 0
  };
  for (const Case& c : cases) {
    path(c.first, 60);
    ball(base).trajectory_count = c.count;
    point(c.near_index, c.near_x, 0.0f);
    ai_script(base, 2).position = script(6);
    run(sub_8267E318, 2);
    EXPECT_EQ(started(2), c.starts ? 8 : 6) << c.near_index << " " << c.count;
  }
}

TEST_F(ComputerReplyPlanningTest, ChanceTestsDrawInOrder) {
  struct Case {
    uint8_t touches, second, fallback;
    uint32_t result, draws;
  };
  for (const Case c : {Case{1, 100, 0, 1, 1}, Case{1, 0, 100, 1, 2}, Case{1, 0, 0, 0, 2},
                       Case{0, 100, 100, 0, 0}, Case{2, 100, 100, 0, 0}}) {
    team(0).touches = c.touches;
    percentages(135, c.second);
    percentages(136, c.fallback);
    draws_give({7, 7});
    EXPECT_EQ(run(sub_8267EB88, 2), c.result) << int{c.touches};
    EXPECT_EQ(draws(), c.draws);
  }
  // The attack request: code 5 by chance, else 4, then the request's two
  // draws of direction bits.
  for (const auto& [chance, code] : {std::pair{100, 5}, std::pair{0, 4}}) {
    percentages(133, chance);
    auto& request = guest::at<VolleyActionRequest>(base, kActionRequests + 16 * 3);
    request.code = 0xEE;
    draws_give({7, 0, 0});
    run(sub_8267E2C8, 3);
    EXPECT_EQ(request.code, code);
    EXPECT_EQ(draws(), 3u);
  }
}

TEST_F(ComputerReplyPlanningTest, CoverPlayerJoinsTheBlockInItsTimingWindow) {
  constexpr uint32_t kAttackPassed = 0x823EBD84;
  // The earliest block value -2 is also the net band's low end; the unit
  // (the latest value) its high end.
  put_f32(0x8228B9B0, -2.0f);
  plan(2).cover = 1;
  plan(2).second_delay = -3;
  attack_record(base).attacker = 1;
  cs(1).action_state = 4;
  record(1).may_play = 1;
  // Player 2 stands in the net band and the ball has gone over from its
  // side: it reacts at the net.
  cs(2).position.z = 0.0f;
  kBallSide(base) = 0;
  ball(base).pos.z = 1.0f;
  // The flight never comes down to the attack height (a·c above b² / 4):
  // the attack has passed, and the block timing is the value for that.
  put_f32(0x821CE398, 1.0f);
  put_f32(0x821CE5A0, 1.0f);
  ball(base).gravity = 1.0f;
  ball(base).origin.y = 1.0f;
  struct Case {
    float timing;  // v = -3 + timing
    uint32_t result;
  };
  for (const Case c : {Case{1.0f, 1}, Case{4.0f, 1}, Case{0.99f, 0}, Case{4.01f, 0}}) {
    put_f32(kAttackPassed, c.timing);
    EXPECT_EQ(run(sub_8267E9A8, 2), c.result) << c.timing;
  }
  put_f32(kAttackPassed, 2.0f);
  EXPECT_EQ(run(sub_8267E9A8, 2), 1u);
  cs(1).action_state = 3;
  EXPECT_EQ(run(sub_8267E9A8, 2), 0u);
  cs(1).action_state = 4;
  record(1).may_play = 0;
  EXPECT_EQ(run(sub_8267E9A8, 2), 0u);
  record(1).may_play = 1;
  attack_record(base).attacker = 4;  // no player
  EXPECT_EQ(run(sub_8267E9A8, 2), 0u);
  attack_record(base).attacker = 1;
  cs(2).position.z = 1.5f;  // outside the net band
  EXPECT_EQ(run(sub_8267E9A8, 2), 0u);
  cs(2).position.z = 0.0f;
  plan(2).cover = 0;
  EXPECT_EQ(run(sub_8267E9A8, 2), 0u);
}

TEST_F(ComputerReplyPlanningTest, TakerOrThePartnersStateDecidesWhoGoes) {
  put_f32(0x8228B9D8, 10.0f);  // late frame of the partner
  put_f32(0x821CE4A4, 4.0f);   // far partner
  put_u8(kActionTable + 32 * 30 + 1, 3);
  put_u8(kActionTable + 32 * 31 + 1, 1);
  put_u16(kActionTiming + 24 * 40 + 2, 6);
  cs(2).position = {0.0f, 0.0f, 0.0f};
  // The reach walk of player 2: a path of one point half a unit away, close
  // reach, one frame ahead, which its timing check passes; or an empty path.
  ball(base).whole_frames = 0;
  ball(base).trajectory[0] = {0.5f, 0.0f, 0.0f};
  struct Case {
    uint8_t taker, state;
    uint16_t queued, current;
    uint8_t receiver, may_play, rank, leave_to, contact_player, contact_code;
    uint64_t reach;
    float played, partner_x, gauge;
    uint32_t result;
  };
  const Case cases[] = {
      {2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1},          // the taker
      {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},          // another taker
      {0xFF, 0, 31, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1},      // receiver, class 1
      {0xFF, 0, 30, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // partner goes to play
      {0xFF, 0, 0xFFFF, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // not the receiver
      {0xFF, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
      {0xFF, 2, 0, 0, 0, 1, 1, 0, 0, 0, 1, 99, 9, 0, 0},  // partner has a reach
      {0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 99, 9, 0, 0},  // nothing reachable
      {0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 10, 0, 0, 1},  // partner late
      {0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 9, 4, 0, 1},   // partner far
      {0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 9, 3.9f, 0, 0},
      {0xFF, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {0xFF, 4, 0, 0, 0, 1, 0, 0, 1, 9, 1, 0, 0, 0, 0},   // partner blocks the attack
      {0xFF, 4, 0, 0, 0, 1, 0, 0, 0, 10, 1, 0, 0, 0, 1},  // own team's contact
      {0xFF, 4, 0, 0, 0, 1, 0, 0, 3, 8, 1, 0, 0, 0, 1},
      {0xFF, 5, 0, 0xFFFF, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1},
      {0xFF, 5, 0, 978, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1},  // past the table: no action
      {0xFF, 5, 0, 41, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1},   // no contact mark
      {0xFF, 5, 0, 40, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 1},
      {0xFF, 5, 0, 40, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5f, 1},
      {0xFF, 5, 0, 40, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.0f, 0},
      {0xFF, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    team(0).taker = c.taker;
    team(0).receiver = c.receiver;
    cs(0).action_state = c.state;
    cs(0).queued = c.queued;
    cs(0).action = c.current;
    cs(0).leave_to = c.leave_to;
    cs(0).played = c.played;
    cs(0).position = {c.partner_x, 0.0f, 0.0f};
    record(0).may_play = c.may_play;
    record(0).rank = c.rank;
    record(0).partner_gauge = c.gauge;
    ball(base).contact_player = c.contact_player;
    ball(base).contact_code = c.contact_code;
    ball(base).trajectory_count = c.reach != 0 ? 1 : 0;
    EXPECT_EQ(run(sub_8267E768, 2), c.result)
        << int{c.taker} << " state " << int{c.state} << " " << c.current;
  }
}

// The planning itself: player 2 of team 0 at the origin, the ball on its
// side (side word 0, ball z below the neutral value) and its to play (the
// ball's side is team 0's, the last contact its own and not held).
class ComputerReplyTest : public ComputerReplyPlanningTest {
 protected:
  static constexpr uint8_t kNoRequest = 0xEE;
  void SetUp() override {
    ComputerReplyPlanningTest::SetUp();
    team(0).taker = 2;
    ball(base).pos.z = -1.0f;
    record(2).chase_gauge = 9.0f;
    plan(2).reply_kind = 9;
    ai_script(base, 2).position = script(6);
  }
  // The path scan answers 1: a near point at step 4.
  void reachable() {
    path(0, 10);
    point(4, 2.0f);
  }
  // The fixed-height chooser finds an action: the flight 0.5 + 4τ − τ² comes
  // back to the option's height 0.5 at τ = 4, 7 from the player.
  void chooser_finds() {
    falling_flight();
    auto& option = guest::at<VolleyHeightOption>(base, kHeightOptions);
    option.height = 0.5f;
    option.max_distance = 100.0f;
    for (auto& a : option.actions) a = 77;
    put_u32(kActionTable + 32 * 77 + 20, 3);
  }
  void no_fixed_action() {
    guest::at<VolleyHeightOption>(base, kHeightOptions).max_distance = -1.0f;
  }
  VolleyActionRequest& request() {
    return guest::at<VolleyActionRequest>(base, kActionRequests + 16 * 2);
  }
  // Plans from script 6 with no request made.
  void plan_reply() {
    request().code = kNoRequest;
    ai_script(base, 2).position = script(6);
    run(sub_8267DE08, 2);
  }
  // The code the reply requested, or -1.
  int requested() { return request().code == kNoRequest ? -1 : request().code; }
};

TEST_F(ComputerReplyTest, WaitsForTheReactionDelayAndTheBallsSide) {
  reachable();
  plan(2).reaction_delay = 4;
  situation(base).frames = 3;
  plan_reply();
  EXPECT_EQ(plan(2).reply_kind, 9);
  EXPECT_TRUE(calls.empty());

  situation(base).frames = 4;
  ball(base).pos.z = 0.5f;  // the other side
  plan_reply();
  EXPECT_EQ(plan(2).reply_kind, 0);
  EXPECT_EQ(requested(), -1);

  kSideWord(base) = 1;  // now that side is team 0's
  plan(2).reply_kind = 9;
  percentages(132, 100);
  plan_reply();
  EXPECT_EQ(plan(2).reply_kind, 1);
  EXPECT_EQ(requested(), 4) << "the attack";
}

TEST_F(ComputerReplyTest, NotGoingForTheBallJoinsTheBlockOrClearsTheKind) {
  ball(base).contact_state = 1;  // its own contact, held: not its to play
  plan_reply();
  EXPECT_EQ(plan(2).reply_kind, 0);
  EXPECT_EQ(started(2), 6);

  // The partner takes it, but the cover player joins the block: player 2
  // stands in the net band (-1 to the unit) with the ball gone over, and the
  // flight never comes down to the attack height, so the block timing is the
  // value for a passed attack, 0.5.
  ball(base).contact_state = 0;
  ball(base).pos.z = 1.0f;
  team(0).taker = 0;
  plan(2).reply_kind = 9;
  plan(2).cover = 1;
  attack_record(base).attacker = 1;
  cs(1).action_state = 4;
  record(1).may_play = 1;
  put_f32(0x8228B9B0, -1.0f);
  put_f32(0x821CE398, 1.0f);
  put_f32(0x821CE5A0, 1.0f);
  ball(base).gravity = 1.0f;
  ball(base).origin.y = 1.0f;
  ball(base).ball_t = 0.5f;
  put_f32(0x823EBD84, 0.5f);
  record(2).receive_state = 3;
  record(2).receive_frames = 12;
  plan_reply();
  EXPECT_EQ(started(2), 11);
  EXPECT_EQ(record(2).receive_state.get(), 0u);
  EXPECT_EQ(record(2).receive_frames.get(), 0u);
  EXPECT_EQ(plan(2).reply_kind, 9);
}

TEST_F(ComputerReplyTest, ReplyKindFollowsTheTouchAndTheRequest) {
  struct Case {
    uint8_t touches, request;
    bool chooser;
    float gauge;
    uint8_t kind;
    int code, script;  // the request and the script started
  };
  // Script 9 is the hand-over's with a fixed-height action, 8 the near
  // path's (the path passes the player).
  const Case cases[] = {
      // The path scan finds the ball: reply 1, a pass request after the chance tests.
      {0, 0, false, 9, 1, 0, 8},
      {0, 1, false, 9, 2, 3, 8},
      // First touch taken with a fixed-height action: reply 2 below the unit gauge.
      {1, 0, true, 0.5f, 2, 3, 9},
      // Without one the path scan decides, with kind 1.
      {1, 0, false, 0.5f, 1, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.touches});
    team(0).touches = c.touches;
    team(0).request = c.request;
    record(2).chase_gauge = c.gauge;
    reachable();
    if (c.chooser) {
      chooser_finds();
    } else {
      no_fixed_action();
    }
    plan_reply();
    EXPECT_EQ(plan(2).reply_kind, c.kind);
    EXPECT_EQ(requested(), c.code);
    EXPECT_EQ(started(2), c.script);
  }
}

TEST_F(ComputerReplyTest, AnswersOfReplyOneAndTwo) {
  struct Case {
    uint8_t touches, request, direction;
    uint16_t partner_action;  // 820: in its attack; 420: busy
    uint32_t draw;
    uint8_t attack, second;
    bool reply_two;
    int code, script;  // the request, and 9 for the hand-over or 8 for the near path
  };
  // Reply 2 comes only from a first touch with a fixed-height action; the
  // hand-over finds one in every case but the other first-touch ones.
  const Case cases[] = {
      {2, 0, 0, 0, 7, 0, 0, false, 5, 9},    // a third touch attacks
      {0, 0, 0, 820, 7, 0, 0, false, 5, 9},  // the partner is in its attack
      {0, 0, 0, 420, 9, 0, 0, false, 5, 9},  // busy partner, draw 9 mod 3 = 0
      {1, 0, 0, 420, 9, 0, 0, true, 5, 9},
      {0, 0, 0, 420, 7, 0, 0, false, 1, 8},  // then the near path
      {1, 0, 0, 420, 7, 0, 0, true, 1, 9},
      {0, 1, 2, 0, 7, 0, 0, false, 2, 8},
      {0, 1, 1, 0, 7, 0, 0, false, 3, 8},
      {0, 0, 0, 0, 7, 100, 0, false, 5, 9},
      {1, 0, 0, 0, 7, 100, 0, true, 5, 9},
      {1, 0, 0, 0, 7, 0, 100, false, 2, 8},
      {1, 0, 0, 0, 7, 0, 0, false, 0, 8},
      {1, 0, 0, 0, 7, 0, 100, true, 2, 9},
      {1, 0, 0, 0, 7, 0, 0, true, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.touches} << " " << c.reply_two << " " << c.code
                                      << " " << c.partner_action);
    team(0).touches = c.touches;
    team(0).request = c.request;
    team(0).direction = c.direction;
    cs(0).action = c.partner_action;
    percentages(132, c.attack);
    percentages(133, 100);
    percentages(135, c.second);
    percentages(136, 0);
    draws_give({c.draw, 0, 0, 0, 0});
    // The path scan finds the ball, and the path passes the player.
    reachable();
    point(6, 0.0f);
    if (c.reply_two) {
      record(2).chase_gauge = 0.5f;
      chooser_finds();
    } else {
      record(2).chase_gauge = 9.0f;
      if (c.touches == 1) {
        no_fixed_action();
      } else {
        chooser_finds();
      }
    }
    plan_reply();
    EXPECT_EQ(plan(2).reply_kind, c.reply_two || c.request == 1 ? 2 : 1);
    EXPECT_EQ(requested(), c.code);
    EXPECT_EQ(started(2), c.script);
  }
}

TEST_F(ComputerReplyTest, AFlightAboutToComeDownRaisesReplyZero) {
  // No point in the windows; the flight is at the near distance 3 at
  // τ = 2 + sqrt(1.5) = 3.22, three whole frames after the clock 0.
  chooser_finds();
  guest::at<VolleyHeightOption>(base, kHeightOptions).height = 50.0f;  // no fixed action
  path(0, 10);
  percentages(132, 100);
  struct Case {
    float clock, gauge;
    uint8_t ball_state;
    bool replies;
  };
  const Case cases[] = {
      {0.0f, 5.0f, 0, true},    // gauge not below the close distance
      {0.0f, 4.9f, 3, true},    // ball state 3
      {0.0f, 4.9f, 2, false},   //
      {2.3f, 5.0f, 0, false},   // 0 whole frames left
      {-0.9f, 5.0f, 0, false},  // 4 whole frames left
      {0.0f, 8.0f, 0, false},   // gauge at the no-reply gauge
  };
  for (const Case& c : cases) {
    ball(base).ball_t = c.clock;
    ball(base).ball_state = c.ball_state;
    record(2).chase_gauge = c.gauge;
    draws_give({0, 0});
    plan_reply();
    EXPECT_EQ(plan(2).reply_kind, 1);
    EXPECT_EQ(requested() != -1, c.replies) << c.clock << " " << c.gauge;
  }
}

}  // namespace
}  // namespace velra::test
