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
};

TEST_F(ComputerPlayerUpdateTest, PauseLeavesEverythingAlone) {
  kPauseByte(base) = 1;
  kCurrentAiParams(base) = 0x12345678;
  cs(2).action_state = 1;
  recorded().state = 0;
  plan(2).moving = 1;
  update();
  EXPECT_EQ(kCurrentAiParams(base).get(), 0x12345678u);
  EXPECT_EQ(plan(2).moving, 1);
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
    update(3);
    EXPECT_EQ(started(3), c.script) << c.frames;
    EXPECT_EQ(called("8267EE90(3)"), c.script != -1) << c.frames;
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
    update(p);
    EXPECT_EQ(plan(p).walk_target.x.get(), 1.0f) << p;
    EXPECT_EQ(plan(p).walk_target.z.get(), 2.0f) << p;
    EXPECT_EQ(plan(p).moving, 1) << p;
    EXPECT_EQ(plan(p).walking.get(), 1u) << p;
    EXPECT_FALSE(called(fmt::format("8267EE90({})", p)));
  }
}

TEST_F(ComputerPlayerUpdateTest, FreePlayStartsTheTacticOrReceiveScript) {
  cs(2).action_state = 0;
  team(0).request = 2;
  auto& tactic = team_tactic(base);
  tactic.active = 1;
  tactic.planned = 2;
  update();
  EXPECT_EQ(started(2), 24);
  EXPECT_TRUE(calls_to({0x8267B090}).empty());

  tactic.planned = 0;  // the tactic is another player's
  answers[0x8267B090] = 1;
  update();
  EXPECT_EQ(started(2), 10);
  EXPECT_EQ(calls_to({0x8267B090}), std::vector<std::string>{"8267B090(2)"});
  EXPECT_TRUE(calls_to({0x8267DC38, 0x8267DE08}).empty()) << "the receive script runs";

  // With no receive and the script ended, positioning (the ball is not the
  // player's: its formation slot) and then planning (no reply).
  answers[0x8267B090] = 0;
  answers[0x8267B410] = 0;
  plan(2).mode = 0x77;
  plan(2).reply_kind = 9;
  end_script(2);
  update();
  EXPECT_EQ(plan(2).mode, 1);
  EXPECT_EQ(plan(2).reply_kind, 0);
}

TEST_F(ComputerPlayerUpdateTest, BallStatesPostTheFirstTouchRequest) {
  struct Case {
    uint8_t state, contact_player, contact_state, may_play, request, touches, direction;
    const char* request_call;  // nullptr: none
  };
  const Case cases[] = {
      {2, 0, 0, 1, 1, 0, 2, "8267F268(2,2)"}, {3, 0, 0, 1, 1, 0, 1, "8267F268(2,3)"},
      {2, 2, 0, 1, 1, 0, 2, nullptr},         {2, 2, 5, 1, 1, 0, 2, "8267F268(2,2)"},
      {2, 0, 0, 0, 1, 0, 2, nullptr},         {2, 0, 0, 1, 2, 0, 2, nullptr},
      {3, 0, 0, 1, 1, 1, 2, nullptr},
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
    update();
    std::vector<std::string> expected;
    if (c.request_call != nullptr) expected.push_back(c.request_call);
    expected.push_back("8267F2C8(2)");
    EXPECT_EQ(calls_to({0x8267F268, 0x8267F2C8}), expected) << int{c.contact_player};
  }
}

TEST_F(ComputerPlayerUpdateTest, ServeStateHandsOverToTheServeRoutine) {
  cs(2).action_state = 1;
  recorded().state = 1;
  update();
  EXPECT_EQ(calls_to({0x8267E4A0}), std::vector<std::string>{"8267E4A0(2)"});
  cs(2).action_state = 5;
  recorded().state = 5;
  const auto before = bytes(kAiScripts, 4 * 56);
  update();
  EXPECT_TRUE(calls_to({0x8267E4A0, 0x8267F2C8, 0x8267B090, 0x8267EC18}).empty());
  EXPECT_EQ(bytes(kAiScripts, 4 * 56), before);
}

class ComputerBlockDecisionTest : public ComputerPlayerUpdateTest {
 protected:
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
  }
  std::vector<std::string> block_calls() const {
    return calls_to({0x8267EA88, 0x82678FF0, 0x8267F088, 0x8267EE90});
  }
};

TEST_F(ComputerBlockDecisionTest, TheTimingValueIsTakenOnTheFirstFrameOfState4) {
  recorded().state = 0;
  answers[0x8267EC18] = 0x3FFF5;  // low 16 bits: -11
  update();
  EXPECT_EQ(plan(2).planned.get(), -11);
  EXPECT_EQ(record(2).decided, 1);

  recorded().state = 4;
  answers[0x8267EC18] = 99;
  update();
  EXPECT_TRUE(calls_to({0x8267EC18}).empty());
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
  for (const Case& c : cases) {
    record(2).decided = 0;
    cs(2).jump_allowed = c.jump;
    plan(2).planned = c.planned;
    attack_record(base).block_timing = c.timing;
    update();
    EXPECT_EQ(record(2).decided, c.decides ? 1 : 0) << c.planned << " " << int{c.timing};
    EXPECT_EQ(called("8267EA88(2)"), c.decides);
  }
}

TEST_F(ComputerBlockDecisionTest, JumpOrAMotionByTheDistanceToTheTarget) {
  answers[0x8267EA88] = 1;
  update();
  EXPECT_EQ(block_calls(),
            (std::vector<std::string>{"8267EA88(2)", "82678FF0(2,548)", "8267F088(2)"}));

  answers[0x8267EA88] = 0;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float z;
    uint32_t motion;
  };
  // |z - 4| against 2 (far) and 1 (near).
  for (const Case c : {Case{6.0f, 558}, Case{1.0f, 558}, Case{5.0f, 560}, Case{2.5f, 560},
                       Case{4.5f, 546}, Case{3.0001f, 546}, Case{nan, 558}}) {
    cs(2).position.z = c.z;
    update();
    EXPECT_EQ(block_calls(), (std::vector<std::string>{"8267EA88(2)", "8267EE90(2)",
                                                       fmt::format("82678FF0(2,{})", c.motion)}))
        << c.z;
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
    EXPECT_EQ(started(2), c.idle ? 1 : 6) << int{c.phase} << " " << int{c.state};
    // Phase 3 turned into phase 4 runs no state routine.
    EXPECT_TRUE(calls_to({0x8267E4A0, 0x8267B090}).empty());
  }
}

}  // namespace
}  // namespace velra::test
