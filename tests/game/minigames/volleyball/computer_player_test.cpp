// The computer player's update: the pause, the current parameter set, the
// moving flag, and the scripts, requests and motions of each phase and state.
#include <cmath>
#include <limits>

#include "computer_player_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFarBlock = 0x821CE5A0, kNearBlock = 0x821CE108;

class ComputerPlayerUpdateTest : public ComputerPlayerTest {
 protected:
  void SetUp() override {
    ComputerPlayerTest::SetUp();
    kMatchPhase(base) = 3;
    for (uint32_t p = 0; p < 4; ++p) plan(p).params = 0;
    plan(2).params = 5;
    kCurrentAiParams(base) = 0;
  }
  void update(uint32_t p = 2) { run(sub_8267D318, p); }
  VolleyPlayerClock& recorded(uint32_t p = 2) { return state_clock(base).players[p]; }
  VolleyActionRequest& action_request(uint32_t p) {
    return guest::at<VolleyActionRequest>(base, kActionRequests + sizeof(VolleyActionRequest) * p);
  }
};

TEST_F(ComputerPlayerUpdateTest, PauseLeavesEverythingAlone) {
  kPauseByte(base) = 1;
  kCurrentAiParams(base) = 0x12345678;
  cs(2).action_state = 1;
  recorded().state = 0;
  plan(2).moving = 1;
  // Unpaused, the serve routine would start the serve script: the set timer
  // 0 has reached the planned frame 0.
  ai_script(base, 2).position = script(6);
  update();
  EXPECT_EQ(kCurrentAiParams(base).get(), 0x12345678u);
  EXPECT_EQ(plan(2).moving, 1);
  EXPECT_EQ(started(2), 6);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ComputerPlayerUpdateTest, SetsTheParameterSetAndClearsMovingOnAStateChange) {
  struct Case {
    uint8_t state, recorded, moving;
  };
  for (const Case c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{3, 3, 1}, Case{7, 7, 1}}) {
    kPauseByte(base) = 2;  // only 1 pauses
    kMatchPhase(base) = 9;
    cs(2).action_state = c.state;
    recorded().state = c.recorded;
    plan(2).moving = 1;
    update();
    EXPECT_EQ(kCurrentAiParams(base).get(), kAiParamSets + 148 * 5);
    EXPECT_EQ(plan(2).moving, c.moving) << int{c.state} << " " << int{c.recorded};
  }
}

TEST_F(ComputerPlayerUpdateTest, SimpleServePathStartsTheServeOrIdleScript) {
  kMatchPhase(base) = 2;
  kMatchModeFlag(base) = 1;
  kServingTeam(base) = 0;
  team(0).server = 2;
  update(2);
  EXPECT_EQ(started(2), 4);
  update(0);  // same team, not the server
  EXPECT_EQ(started(0), 1);
  team(1).server = 3;
  update(3);  // a server of the team that does not serve
  EXPECT_EQ(started(3), 1);
}

TEST_F(ComputerPlayerUpdateTest, ServerPicksAServeScriptByWeightUntilFrame569) {
  kMatchPhase(base) = 2;
  kServingTeam(base) = 1;
  team(1).server = 3;
  plan(3).params = 2;
  const uint32_t weights = kAiParamSets + 148 * 2 + 116;
  struct Case {
    uint32_t w0, w1, w2;
    int32_t frames;
    int script;
  };
  // An empty weight list picks index 0.
  const Case cases[] = {{7, 0, 0, 569, 12},
                        {0, 4, 0, 0, 13},
                        {0, 0, 9, -5, 14},
                        {0, 0, 0, 1, 12},
                        {0, 0, 9, 570, -1}};
  for (const Case& c : cases) {
    put_u32(weights, c.w0);
    put_u32(weights + 4, c.w1);
    put_u32(weights + 8, c.w2);
    kPhaseFrames(base) = c.frames;
    ai_script(base, 3).position = 0x40000000;
    draws_give({5, 6, 7, 8});
    // The grid aim writes the contact target with the neutral height.
    record(3).target = {9.0f, 9.0f, 9.0f};
    update(3);
    EXPECT_EQ(started(3), c.script) << c.frames;
    EXPECT_EQ(record(3).target.y.get() == 0.0f, c.script != -1) << c.frames;
  }
}

TEST_F(ComputerPlayerUpdateTest, OthersWalkToTheirFormationSlotWhileTheServerPlans) {
  kMatchPhase(base) = 2;
  kServingTeam(base) = 0;
  team(0).server = 2;
  team(1).server = 0;
  put_f32(0x82B1D320 + 24, 1.0f);
  put_f32(0x82B1D320 + 28, 2.0f);
  for (const uint32_t p : {0u, 3u}) {
    plan(p).slot_request = 0;
    plan(p).slot = 3;
    kSideWord(base) = p & 1;  // no mirroring
    record(p).target = {9.0f, 9.0f, 9.0f};
    update(p);
    EXPECT_EQ(plan(p).walk_target.x.get(), 1.0f) << p;
    EXPECT_EQ(plan(p).walk_target.z.get(), 2.0f) << p;
    EXPECT_EQ(plan(p).moving, 1) << p;
    EXPECT_EQ(plan(p).walking.get(), 1u) << p;
    EXPECT_EQ(record(p).target.y.get(), 9.0f) << "no serve aim";
  }
}

TEST_F(ComputerPlayerUpdateTest, FreePlayStartsTheTacticOrReceiveScript) {
  // A receive for player 2: the other team's net touch is its to take, and
  // the flight comes down through the crossing height 0.5 at τ = 4 at
  // (9, ·, −2), where it stands, with no approach time needed.
  falling_flight();
  put_f32(kKH, 0.5f);
  ball(base).contact_player = 1;
  ball(base).contact_code = 9;
  ball(base).tape_receiver = 2;
  cs(2).position = {9.0f, 0.0f, -2.0f};
  cs(2).action_state = 0;
  team(0).request = 2;
  auto& tactic = team_tactic(base);
  tactic.active = 1;
  tactic.planned = 2;
  update();
  EXPECT_EQ(started(2), 24) << "the receive is not asked";

  tactic.planned = 0;  // the tactic is another player's
  plan(2).mode = 0x77;
  plan(2).reply_kind = 9;
  update();
  EXPECT_EQ(started(2), 10);
  // The receive script runs: no positioning, no reply planning.
  EXPECT_EQ(plan(2).mode, 0x77);
  EXPECT_EQ(plan(2).reply_kind, 9);

  // With no receive (the contact is in state 1: neither the touch nor the
  // ball is the player's) and the script ended, positioning (its formation
  // slot) and then planning (no reply).
  ball(base).contact_state = 1;
  end_script(2);
  update();
  EXPECT_EQ(plan(2).mode, 1);
  EXPECT_EQ(plan(2).reply_kind, 0);
}

TEST_F(ComputerPlayerUpdateTest, BallStatesPostTheFirstTouchRequest) {
  // The request routine writes the action code and draws two direction
  // bits; the target refresh, which follows every time, draws two more unless
  // the contact being processed is the player's own or it may not play.
  constexpr uint8_t kUnset = 0x77;
  struct Case {
    uint8_t state, contact_player, contact_state, may_play, request, touches, direction;
    uint8_t code;  // kUnset: no request
    uint32_t draws;
  };
  const Case cases[] = {
      {2, 0, 0, 1, 1, 0, 2, 2, 4},      {3, 0, 0, 1, 1, 0, 1, 3, 4},
      {2, 2, 0, 1, 1, 0, 2, kUnset, 0}, {2, 2, 5, 1, 1, 0, 2, 2, 4},
      {2, 0, 0, 0, 1, 0, 2, kUnset, 0}, {2, 0, 0, 1, 2, 0, 2, kUnset, 2},
      {3, 0, 0, 1, 1, 1, 2, kUnset, 2},
  };
  for (const Case& c : cases) {
    cs(2).action_state = c.state;
    recorded().state = c.state;
    ball(base).contact_player = c.contact_player;
    ball(base).contact_state = c.contact_state;
    record(2).may_play = c.may_play;
    team(0).request = c.request;
    team(0).touches = c.touches;
    team(0).direction = c.direction;
    action_request(2).code = kUnset;
    draws_give({1, 1, 1, 1, 1});
    update();
    EXPECT_EQ(action_request(2).code, c.code) << int{c.contact_player} << " " << int{c.request};
    EXPECT_EQ(draws(), c.draws) << int{c.contact_player} << " " << int{c.request};
  }
}

TEST_F(ComputerPlayerUpdateTest, ServeStateHandsOverToTheServeRoutine) {
  // The serve routine starts the serve script once the set timer has reached
  // the planned frame.
  auto& serve = guest::at<VolleyServeBlock>(base, kServeBlock);
  serve.set_timer = 6.0f;
  plan(2).planned = 6;
  cs(2).action_state = 1;
  recorded().state = 1;
  update();
  EXPECT_EQ(started(2), 15);

  // State 5 runs none of the state routines: no script, draw or timing.
  cs(2).action_state = 5;
  recorded().state = 5;
  ai_script(base, 2).position = script(6);
  record(2).may_play = 1;
  draws_give({1, 1});
  const auto before = bytes(kAiScripts, 4 * 56);
  update();
  EXPECT_EQ(bytes(kAiScripts, 4 * 56), before);
  EXPECT_EQ(draws(), 0u);
  EXPECT_EQ(plan(2).planned.get(), 6);
}

class ComputerBlockDecisionTest : public ComputerPlayerUpdateTest {
 protected:
  static constexpr uint16_t kNoMotion = 0x1234;
  void SetUp() override {
    ComputerPlayerUpdateTest::SetUp();
    cs(2).action_state = 4;
    recorded().state = 4;
    record(2).stage = 2;
    cs(2).jump_allowed = 3;
    plan(2).planned = 10;
    attack_record(base).block_timing = 10;
    put_f32(kFarBlock, 2.0f);
    put_f32(kNearBlock, 1.0f);
    record(2).target.z = 4.0f;
    cs(2).queued = kNoMotion;
    jumps(false);
  }
  // The chance P[129] of the jump answer (of player 2's parameter set 5).
  void jumps(bool yes) { put_u8(kAiParamSets + 148 * 5 + 129, yes ? 100 : 0); }
};

TEST_F(ComputerBlockDecisionTest, TheTimingValueIsTakenOnTheFirstFrameOfState4) {
  // No block weights pick timing 0; role 0 takes the third table, whose row
  // for girl 0 is 2 + 0: the value is its entry 0xFFF6 less one.
  constexpr uint32_t kEntry = 0x82AE3DE0 + 8 * (0 + 5 * 2);
  recorded().state = 0;
  put_u16(kEntry, 0xFFF6);
  draws_give({1, 1, 1, 1});
  update();
  EXPECT_EQ(plan(2).planned.get(), -11);
  EXPECT_EQ(record(2).decided, 1);

  recorded().state = 4;
  put_u16(kEntry, 100);
  draws_give({1, 1, 1, 1});
  update();
  EXPECT_EQ(plan(2).planned.get(), -11);
}

TEST_F(ComputerBlockDecisionTest, WaitsForTheJumpAndTheBlockTiming) {
  struct Case {
    uint8_t jump;
    int16_t planned;
    uint8_t timing;
    bool decides;
  };
  const Case cases[] = {{2, 10, 10, true},  {3, 10, 9, false},  {1, 0, 10, false},
                        {4, 0, 10, false},  {2, -1, 200, true}, {2, 200, 199, false},
                        {3, -300, 0, true}, {3, 0, 255, true}};
  jumps(true);
  for (const Case& c : cases) {
    record(2).decided = 0;
    cs(2).queued = kNoMotion;
    cs(2).jump_allowed = c.jump;
    plan(2).planned = c.planned;
    attack_record(base).block_timing = c.timing;
    draws_give({1, 1, 1, 1});
    update();
    EXPECT_EQ(record(2).decided, c.decides ? 1 : 0) << c.planned << " " << int{c.timing};
    EXPECT_EQ(cs(2).queued.get(), c.decides ? 548 : kNoMotion) << c.planned;
  }
}

TEST_F(ComputerBlockDecisionTest, JumpOrAMotionByTheDistanceToTheTarget) {
  jumps(true);
  draws_give({1, 1, 1, 1, 1});
  record(2).target = {9.0f, 9.0f, 9.0f};
  record(1).target = {9.0f, 9.0f, 9.0f};
  update();
  EXPECT_EQ(cs(2).queued.get(), 548);
  EXPECT_EQ(draws(), 3u) << "the chance, the aim point and the aim";
  // The aim is player 2's, not that of the player numbered by the draw 1.
  EXPECT_EQ(record(2).target.y.get(), 0.0f);
  EXPECT_EQ(record(1).target.y.get(), 9.0f);

  jumps(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float z;
    uint32_t motion;
  };
  // The grid aim moves the target from z = 4 to the grid point at z = 0
  // first: |z| against 2 (far) and 1 (near).
  for (const Case c : {Case{2.0f, 558}, Case{-3.0f, 558}, Case{1.0f, 560}, Case{-1.5f, 560},
                       Case{0.5f, 546}, Case{-0.9999f, 546}, Case{nan, 558}}) {
    record(2).target.z = 4.0f;
    cs(2).position.z = c.z;
    draws_give({1, 1, 1, 1, 1});
    update();
    EXPECT_EQ(cs(2).queued.get(), c.motion) << c.z;
    EXPECT_EQ(record(2).target.z.get(), 0.0f) << c.z;
    EXPECT_EQ(draws(), 2u) << "the chance and the grid point";
  }
}

TEST_F(ComputerBlockDecisionTest, LaterStagesOnlyMoveStage5To4) {
  struct Case {
    uint8_t stage, stage59, contact_code, expected;
  };
  for (const Case c : {Case{3, 5, 4, 4}, Case{4, 5, 9, 4}, Case{3, 5, 5, 5}, Case{4, 3, 4, 3},
                       Case{1, 5, 4, 5}, Case{5, 5, 4, 5}}) {
    record(2).stage = c.stage;
    record(2).stage59 = c.stage59;
    ball(base).contact_code = c.contact_code;
    update();
    EXPECT_EQ(record(2).stage59, c.expected) << int{c.stage} << " " << int{c.contact_code};
    EXPECT_EQ(record(2).decided, 0);
  }
}

TEST_F(ComputerPlayerUpdateTest, MovementPhaseRestartsTheIdleScript) {
  struct Case {
    uint8_t phase, rally_mode, state;
    uint16_t action;
    bool idle;
  };
  const Case cases[] = {{4, 0, 0, 7, true},  {3, 2, 0, 0xFFFF, true}, {4, 0, 0, 0, false},
                        {4, 0, 1, 7, false}, {3, 2, 1, 7, false},     {9, 0, 0, 7, false},
                        {0, 0, 0, 7, false}};
  for (const Case& c : cases) {
    kMatchPhase(base) = c.phase;
    ball(base).rally_mode = c.rally_mode;
    cs(2).action_state = c.state;
    recorded().state = c.state;
    cs(2).action = c.action;
    ai_script(base, 2).position = script(6);
    update();
    // Phase 3 turned into phase 4 runs no state routine: in state 1 the serve
    // routine would start the serve script (set timer 0, planned frame 0).
    EXPECT_EQ(started(2), c.idle ? 1 : 6) << int{c.phase} << " " << int{c.state};
  }
}

}  // namespace
}  // namespace velra::test
