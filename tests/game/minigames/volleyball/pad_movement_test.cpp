// The pad player's movement direction, serve control, action-state-4 jump,
// target point and partner command.
#include <cmath>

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
    put_f32(kAngleToRadians, static_cast<float>(2 * M_PI / 65536));
    answer = [this](uint32_t address, PPCContext& c, uint8_t* b) {
      if (address == 0x82678EB0) {
        moved.push_back({guest::load_f32(b, guest::r32(c.r4)),
                         guest::load_f32(b, guest::r32(c.r4) + 4),
                         guest::load_f32(b, guest::r32(c.r4) + 8)});
      }
    };
  }
  struct Vec {
    float x, y, z;
  };
  Vec pad_vector(uint32_t p) {
    const uint32_t v = kMoveTargets + 72 * p;
    return {f32(v), f32(v + 4), f32(v + 8)};
  }
  std::vector<Vec> moved;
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
    moved.clear();
    run(sub_82680378, 2);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].x, c.x, 1e-6) << c.held << " " << c.court_angle;
    EXPECT_EQ(moved[0].y, 0.0f);
    EXPECT_NEAR(moved[0].z, c.z, 1e-6) << c.held << " " << c.court_angle;
    const Vec v = pad_vector(2);
    EXPECT_EQ(v.x, moved[0].x);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, moved[0].z);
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
    kAutoServeAllowed(base) = c.automatic;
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
  constexpr uint32_t kG = 0x821CE5A0, kN = 0x821CE108;
  put_f32(kG, 1.5f);
  put_f32(kN, 4.0f);
  CharacterState& cs = character(base, 0);
  cs.position.z = 2.0f;
  float grid_z = 0;
  answer = [&](uint32_t address, PPCContext& c, uint8_t* b) {
    if (address == 0x82683CF8) guest::store_f32(b, guest::r32(c.r3) + 8, grid_z);
  };
  struct Case {
    uint8_t stage, allowed;
    uint16_t action;
    uint32_t press;
    float target_z;
    std::vector<std::string> expected;
  };
  // Team 0's far end keeps the held codes: held 8 reaches the target routines as 8.
  const std::string grid = fmt::format("82683CF8({},0)", 0x83952614);
  const std::vector<Case> cases = {
      {1, 2, 0, 0x100, 3.5f, {grid, "82678FF0(0,558)"}},  // at G
      {2, 3, 0, 0x200, 0.5f, {grid, "82678FF0(0,558)"}},
      {1, 2, 0, 0x100, 0.0f, {grid, "82678FF0(0,546)"}},
      {1, 2, 0, 0x100, -2.0f, {grid, "82678FF0(0,560)"}},  // at N
      {1, 2, 0, 0x400, 0.0f, {"82678FF0(0,548)", "8267A8B8(0,8)"}},
      {1, 2, 546, 0x100, 0.0f, {}},
      {1, 2, 548, 0x800, 0.0f, {}},
      {1, 1, 0, 0x100, 0.0f, {}},
      {0, 2, 0, 0x100, 0.0f, {}},
      {1, 2, 0, 0, 0.0f, {}},
  };
  for (const Case& c : cases) {
    rec(0).stage = c.stage;
    rec(0).decided = 0;
    cs.jump_allowed = c.allowed;
    cs.action = c.action;
    grid_z = c.target_z;
    input(0, 8, c.press);
    run(sub_82680768, 0);
    EXPECT_EQ(calls, c.expected) << c.target_z << " " << c.press;
    EXPECT_EQ(rec(0).decided, c.expected.empty() ? 0 : 1);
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
  input(3, 1 | 8, 0);  // team 1's far end mirrors: 2 | 4
  run(sub_82680B60, 3);
  EXPECT_EQ(calls, std::vector<std::string>{fmt::format("82683CF8({},3)", 0x83952614 + 92 * 3)});
  EXPECT_EQ(guest::r32(ctx.r5), 6u);
  EXPECT_EQ(guest::r32(ctx.r6), 3u);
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
