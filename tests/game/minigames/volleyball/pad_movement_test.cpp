// The pad player's movement direction, serve control, action-state-4 jump,
// target point and partner command.
#include <cmath>
#include <numbers>

#include "pad_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kForwardStep = 0x8228B9B0;
constexpr uint32_t kAngleToRadians = 0x823EB9AC;

class PadMovementTest : public PadFixture {
 protected:
  void SetUp() override {
    PadFixture::SetUp();
    put_f32(kForwardStep, -1.0f);
    put_f32(kAngleToRadians, static_cast<float>(2 * std::numbers::pi / 65536));
  }
  // The grid the position grid starts from for a player in action state 1:
  // point i at (i + 1, 10 (i + 1)).
  void serve_grid() {
    for (uint32_t i = 0; i < 9; ++i) {
      put_f32(kServeGrid + 8 * i, static_cast<float>(i + 1));
      put_f32(kServeGrid + 8 * i + 4, static_cast<float>(10 * (i + 1)));
    }
  }
  static constexpr uint32_t kServeGrid = 0x82B11DC0;
  struct Vec {
    float x, y, z;
  };
  Vec pad_vector(uint32_t p) {
    const uint32_t v = kMoveTargets + 72 * p;
    return {f32(v), f32(v + 4), f32(v + 8)};
  }
};

TEST_F(PadMovementTest, MovementFromTheDpadOrTheStickTurnedToTheCourt) {
  struct Case {
    uint32_t pad_word;  // held bits of the pad record
    float lateral, depth;
    uint32_t held;  // held input code
    int32_t court_angle;
    float x, z;
  };
  const float h = 1.0f / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 0, 0, 0},                     // no input: the zero vector, still passed on
      {0, 0, 0, 1, 0, 0, -1},                    // bit 1: a = K1
      {0, 0, 0, 3, 0, 0, -1},                    // bit 1 wins over 2
      {0, 0, 0, 2, 0, 0, 1},                     // bit 2: a = the unit value
      {0, 0, 0, 8, 0, 1, 0},                     // bit 8: b = the unit value
      {0, 0, 0, 0xC, 0, -1, 0},                  // bit 4 wins over 8
      {0, 0, 0, 0xA, 0, h, h},                   // normalised
      {0x10000, 3, 4, 1, 0, 0.6f, -0.8f},        // the stick wins over the d-pad code
      {0x10000, 3, 4, 0, 0x4000, -0.8f, -0.6f},  // turned back by a quarter
  };
  for (const Case& c : cases) {
    put_u32(kDefaultPad, c.pad_word);
    put_f32(kDefaultPad + 20, c.lateral);
    put_f32(kDefaultPad + 24, c.depth);
    input(2, c.held, 0);
    team(0).court_angle = c.court_angle;
    put_f32(kMoveTargets + 72 * 2 + 4, 9.0f);
    guest::at<VolleyAiScript>(base, kAiScripts + 56 * 2).position = 0;
    run(sub_82680378, 2);
    const Vec v = pad_vector(2);
    EXPECT_NEAR(v.x, c.x, 1e-6) << c.held << " " << c.court_angle;
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_NEAR(v.z, c.z, 1e-6) << c.held << " " << c.court_angle;
    // The movement of the frame: the zero vector starts the idle script,
    // any other the movement script.
    EXPECT_EQ(script_of(2), script(c.x == 0 && c.z == 0 ? 1 : 3)) << c.held << " " << c.court_angle;
  }
}

TEST_F(PadMovementTest, ServeControl) {
  constexpr uint32_t kServer = 1;  // team 1: its own end keeps the codes
  struct Case {
    uint32_t after, queued, held, press, automatic;
    uint32_t angle, script;
  };
  const std::vector<Case> cases = {
      {2, 0, 4, 0x100, 0, 0xABCD, 0},  // too early
      {3, 1, 4, 0x100, 0, 0xABCD, 0},  // a variant action is queued
      {3, 0, 4, 0, 0, 0x4000, 6},      // side stance
      {3, 0, 8, 0, 0, 0xC000, 6},      // the other side
      {3, 0, 0, 0, 0, 0, 4},           // plain stance
      {3, 0, 2, 0x100, 0, 0, 13},      // press with the depth direction 2
      {3, 0, 1 | 4, 0x200, 0, 0x4000, 14},
      {3, 0, 0, 0x800, 0, 0, 4},  // not a serve button
      {300, 0, 0, 0, 1, 0, 4},    // the automatic serve waits past 300
      {301, 0, 0, 0, 1, 0, 12},
      {301, 0, 0, 0, 0, 0, 4},  // not allowed
  };
  for (const Case& c : cases) {
    kAfterFrames(base) = c.after;
    guest::at<VolleyServeBlock>(base, kServeBlock).variant_queued = c.queued;
    kOnlineMode(base) = c.automatic;
    input(kServer, c.held, c.press);
    auto& s = guest::at<VolleyAiScript>(base, kAiScripts + 56 * kServer);
    s.angle = 0xABCD;
    s.position = 0;
    run(sub_82680220, kServer);
    EXPECT_EQ(s.angle.get(), c.angle) << c.after << " " << c.held;
    EXPECT_EQ(s.position.get(), c.script == 0 ? 0 : script(c.script)) << c.after << " " << c.held;
  }
  // Team 0 sees the held side from its own end: 4 there is 8.
  kAfterFrames(base) = 3;
  input(0, 4, 0);
  run(sub_82680220, 0);
  EXPECT_EQ(guest::at<VolleyAiScript>(base, kAiScripts).angle.get(), 0xC000u);
}

TEST_F(PadMovementTest, JumpOfActionStateFour) {
  constexpr uint32_t kG = 0x821CE5A0, kN = 0x821CE108, kLongAimTime = 0x82289374;
  put_f32(kG, 1.5f);
  put_f32(kN, 4.0f);
  put_f32(kLongAimTime, 42.5f);
  serve_grid();
  CharacterState& cs = character(base, 0);
  cs.position.z = 2.0f;
  cs.action_state = 1;  // the grid starts from the serve grid
  struct Case {
    uint8_t stage, allowed;
    uint16_t action;
    uint32_t press;
    float target_z;   // z of grid point 2, which the held 8 picks
    uint16_t queued;  // 0xFFFF: nothing started
  };
  // Team 0's far end keeps the held codes: held 8 reaches the target routines as 8.
  const std::vector<Case> cases = {
      {1, 2, 0, 0x100, 3.5f, 558},  // at G
      {2, 3, 0, 0x200, 0.5f, 558},      {1, 2, 0, 0x100, 0.0f, 546},
      {1, 2, 0, 0x100, -2.0f, 560},  // at N
      {1, 2, 0, 0x400, 0.0f, 548},      {1, 2, 546, 0x100, 0.0f, 0xFFFF},
      {1, 2, 548, 0x800, 0.0f, 0xFFFF}, {1, 1, 0, 0x100, 0.0f, 0xFFFF},
      {0, 2, 0, 0x100, 0.0f, 0xFFFF},   {1, 2, 0, 0, 0.0f, 0xFFFF},
  };
  for (const Case& c : cases) {
    rec(0).stage = c.stage;
    rec(0).decided = 0;
    rec(0).target = {0.0f, 0.0f, 99.0f};
    rec(0).target_time = 0.0f;
    cs.jump_allowed = c.allowed;
    cs.action = c.action;
    cs.queued = 0xFFFF;
    put_f32(kServeGrid + 8 * 2 + 4, c.target_z);
    input(0, 8, c.press);
    run(sub_82680768, 0);
    const std::string what = fmt::format("{} {:X} {}", c.target_z, c.press, c.action);
    EXPECT_EQ(cs.queued.get(), c.queued) << what;
    EXPECT_EQ(rec(0).decided, c.queued == 0xFFFF ? 0 : 1) << what;
    const bool first = c.queued != 0xFFFF && c.queued != 548;
    // The first jump reads the held direction's grid point into the target
    // (the second one's aim writes its own point).
    if (c.queued != 548) {
      EXPECT_EQ(rec(0).target.z.get(), first ? c.target_z : 99.0f) << what;
    }
    // The second jump aims over the net (the long aim of a 0 percentage).
    EXPECT_EQ(rec(0).target_time.get(), c.queued == 548 ? 42.5f : 0.0f) << what;
  }
}

TEST_F(PadMovementTest, LaterStagesOfStateFourOnlyMarkThePress) {
  struct Case {
    uint8_t stage59, contact_code;
    uint32_t press;
    uint8_t after;
  };
  for (const Case& c :
       {Case{5, 4, 0x100, 4}, Case{5, 5, 0x100, 5}, Case{5, 4, 0x800, 5}, Case{3, 4, 0x100, 3}}) {
    for (uint8_t stage : {3, 4}) {
      rec(1).stage = stage;
      rec(1).stage59 = c.stage59;
      ball(base).contact_code = c.contact_code;
      character(base, 1).jump_allowed = 2;
      input(1, 0, c.press);
      run(sub_82680768, 1);
      EXPECT_EQ(rec(1).stage59, c.after);
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(PadMovementTest, TargetPointFromTheHeldDirectionSeenFromTheFarEnd) {
  // Team 1's far end mirrors 1 | 8 to 2 | 4: grid point 7 (unmirrored it
  // would be point 5), turned to team 1's end.
  serve_grid();
  character(base, 3).action_state = 1;
  rec(3).target = {5.0f, 9.0f, 5.0f};
  input(3, 1 | 8, 0);
  run(sub_82680B60, 3);
  EXPECT_EQ(rec(3).target.x.get(), -8.0f);
  EXPECT_EQ(rec(3).target.y.get(), 0.0f);
  EXPECT_EQ(rec(3).target.z.get(), -80.0f);
}

TEST_F(PadMovementTest, PartnerCommandFromTheSecondStick) {
  auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + 80 * 0);
  struct Case {
    uint8_t pad_member, own_control, partner_control;
    uint32_t held, pad_press;
    uint8_t kind, bits;
  };
  const std::vector<Case> cases = {
      {1, 0, 1, 16 | 128, 0, 0, 2 | 4},  // own end of team 0 mirrors 1 | 8
      {1, 0, 1, 16 | 32 | 64, 0, 0, 2 | 8}, {1, 0, 1, 32, 0x800, 0, 1},
      {1, 0, 1, 0, 0x800, 4, 0xEE},     // the partner button
      {1, 0, 1, 0x800, 0, 0xEE, 0xEE},  // neither
      {0, 0, 1, 16, 0x800, 0xEE, 0xEE},     {1, 1, 1, 16, 0x800, 0xEE, 0xEE},
      {1, 0, 0, 16, 0x800, 0xEE, 0xEE},
  };
  for (const Case& c : cases) {
    team(0).pad_member = c.pad_member;
    character(base, 0).control = c.own_control;
    character(base, 2).control = c.partner_control;
    input(0, c.held, 0);
    put_u32(kDefaultPad + 8, c.pad_press);
    plan.pending_request = 0xEE;
    plan.slot_bits = 0xEE;
    run(sub_82680FB0, 0);
    EXPECT_EQ(plan.pending_request, c.kind) << c.held;
    EXPECT_EQ(plan.slot_bits, c.bits) << c.held;
  }
  // A converted code of 255 keeps the direction but still makes the kind 0.
  put_u32(kDirectionTable + 8, 0x1FF);  // quadrant 2's word for bit 1
  team(0).pad_member = 1;
  character(base, 2).control = 1;
  input(0, 16, 0);
  plan.pending_request = 0xEE;
  run(sub_82680FB0, 0);
  EXPECT_EQ(plan.slot_bits, 0xEE);
  EXPECT_EQ(plan.pending_request, 0);
}

}  // namespace
}  // namespace velra::test
