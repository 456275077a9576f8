// Turn step, point angle, desired facing and approach point of the
// volleyball players over small character, player and ball fixtures.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kAngleScale = 0x823EB94C;
constexpr uint32_t kMinusOne = 0x8228B9B0;
constexpr uint32_t kWatchGauge = 0x821CE554;
constexpr uint32_t kStandHeight = 0x823EBD78;

class VolleyballPlayerFacingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kAngleScale, 1000.0f);
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  VolleyPlayerRecord& rec(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  uint32_t turn(uint32_t p, uint64_t target, uint64_t step, uint64_t dead) {
    ctx.r3 = character_address(p);
    ctx.r4 = target;
    ctx.r5 = step;
    ctx.r6 = dead;
    sub_8268E658(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t angle(uint32_t p, float x, float z) {
    guest::at<VolleyVec3>(base, 0x40001000) = {x, 99.0f, z};
    ctx.r3 = character_address(p);
    ctx.r4 = 0x40001000;
    sub_8268E5F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t desired(uint64_t r3) {
    ctx.r3 = r3;
    sub_8268FF28(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VolleyballPlayerFacingTest, TurnStepsTowardTheTargetOutsideTheDeadZone) {
  struct Case {
    uint32_t facing;
    uint64_t target, step, dead;
    uint32_t after;
  };
  const Case cases[] = {
      {0x0000, 0x8000, 0x9000, 0, 0x8000},             // a half turn goes the positive way
      {0x0000, 0x8001, 0x9000, 0, 0xFFFF8001},         // past it the negative way
      {0x0100, 0x0180, 0x9000, 0x100, 0x0100},         // inside the dead zone: no turn
      {0x0180, 0x0100, 0x9000, 0x100, 0x0180},         //   on either side
      {0x1000, 0x1500, 0x9000, 0x100, 0x1400},         // the dead zone is left over
      {0x1500, 0x1000, 0x9000, 0x100, 0x1100},         //   on the negative side too
      {0x1000, 0x3000, 0x300, 0x100, 0x1300},          // at most the step
      {0x3000, 0x1000, 0x300, 0x100, 0x2D00},          //   both ways
      {0x0001F000, 0x1000, 0x4000, 0, 0x00021000},     // the word is not reduced to 16 bits
      {0x0000, 0xFFFF3000, 0x10300, 0x10100, 0x0300},  // only the low 16 bits of each
  };
  for (const Case& c : cases) {
    character(base, 2).facing = c.facing;
    EXPECT_EQ(turn(2, c.target, c.step, c.dead), 1u) << std::hex << c.facing << " " << c.target;
    EXPECT_EQ(character(base, 2).facing.get(), c.after) << std::hex << c.facing << " " << c.target;
  }
}

TEST_F(VolleyballPlayerFacingTest, TurnIsLockedByTheReplayByteOrTheRecord) {
  struct Case {
    uint8_t replay, locked;
    uint32_t result, after;
  };
  for (const Case& c : {Case{1, 0, 0, 0x1000}, Case{0, 1, 0, 0x1000}, Case{2, 0, 1, 0x1200}}) {
    kReplayMode(base) = c.replay;
    character(base, 0).facing_locked = c.locked;
    character(base, 0).facing = 0x1000;
    EXPECT_EQ(turn(0, 0x3000, 0x200, 0), c.result) << int(c.replay) << int(c.locked);
    EXPECT_EQ(character(base, 0).facing.get(), c.after);
  }
}

TEST_F(VolleyballPlayerFacingTest, AngleToAPointIsAtanOfMinusDzAndDxTruncated) {
  character(base, 1).position = {2.0f, 5.0f, 3.0f};
  struct Case {
    float x, z;
    uint32_t angle;
  };
  const Case cases[] = {
      {4.0f, 2.0f, 463},         // atan2(1, 2) = 0.4636
      {3.0f, 4.0f, 0xFFFFFCEF},  // atan2(-1, 1) = -0.785: toward zero, -785
      {1.0f, 3.0f, 0xFFFFF3BB},  // dz = 0 negated is -0: atan2(-0, -1) = -pi
      {2.0f, 3.0f, 0},           // the player's own spot
  };
  for (const Case& c : cases) EXPECT_EQ(angle(1, c.x, c.z), c.angle) << c.x << " " << c.z;
  put_f32(kAngleScale, 1e10f);
  EXPECT_EQ(angle(1, 4.0f, 2.0f), 0x7FFFFFFFu);
  EXPECT_EQ(angle(1, std::numeric_limits<float>::quiet_NaN(), 2.0f), 0x80000000u);
}

TEST_F(VolleyballPlayerFacingTest, DesiredFacingByPhaseAndPossession) {
  constexpr uint32_t kNet = 0x4000, kAway = 0xFFFFC000, kOwn = 0x00012345;
  put_f32(kNeutralFloat, 0.5f);
  put_f32(kWatchGauge, 0.25f);
  put_f32(kMinusOne, -1.0f);
  // Player 1 stands at (2, 3); the ball lies at atan2(1, 2), its planned
  // contact point at atan2(-1, 1).
  character(base, 1).position = {2.0f, 0.0f, 3.0f};
  ball(base).pos = {4.0f, 1.0f, 2.0f};
  rec(1).target = {3.0f, 0.0f, 4.0f};
  constexpr uint32_t kToBall = 463, kToPoint = 0xFFFFFCEF;
  // Player 1's approach from (0, 0) to (4, -4) at time 1: the curve length
  // is |dz| = 4 (the x offset lies within the epsilon), u = 2 * 1 / 4, and
  // the facing along it atan2(-(3 * 0.5 * -4), 3 * 0.5 * 4) = 0.785.
  constexpr uint32_t kAlongApproach = 785;
  put_f32(kUnitFloat, 1.0f);
  put_f32(0x822414CC, 10.0f);  // axis epsilon of the length
  put_f32(0x821CE4B8, 2.0f);   // curve speed
  put_f32(0x821CE4A4, 3.0f);   // bend factor
  VolleyMoveTarget& approach = guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * 1);
  approach.from = {0.0f, 0.0f, 0.0f};
  approach.contact = {4.0f, 0.0f, -4.0f};
  approach.plan_68 = 1.0f;
  struct Case {
    const char* what;
    uint8_t phase, ball_side, state;
    uint16_t action;
    float gauge, commit_z;
    uint32_t side;
    uint8_t toucher_state, serving;
    uint32_t facing;
  };
  const Case cases[] = {
      {"serve: the net", 2, 1, 0, 0, 1.0f, 0, 0, 0, 0, kNet},
      {"serve, the other side word", 2, 1, 0, 0, 1.0f, 0, 1, 0, 0, kAway},
      {"rally after a state 1 touch, serving team", 3, 0, 0, 0, 1.0f, 0, 1, 1, 1, kAway},
      {"rally after a state 1 touch, other serving team", 3, 1, 0, 0, 1.0f, 0, 1, 1, 0, kToPoint},
      {"movement: its own", 4, 1, 4, 538, 1.0f, 0, 0, 0, 0, kOwn},
      {"state 4 spike approach", 6, 1, 4, 538, 1.0f, 0, 0, 0, 0, kAlongApproach},
      {"state 4 action 0x214", 6, 1, 4, 0x214, 1.0f, 0, 0, 0, 0, kAlongApproach},
      {"state 4 other action", 6, 1, 4, 0x213, 1.0f, 0, 0, 0, 0, kNet},
      {"rally: the planned point", 3, 1, 0, 0, 0.0f, 0, 0, 0, 0, kToPoint},
      {"replay phase: the net", 5, 1, 0, 0, 1.0f, 0, 1, 0, 0, kAway},
      {"otherwise the ball", 6, 1, 0, 0, 0.5f, 0, 0, 0, 0, kToBall},
      {"a gauge at the limit keeps its own", 6, 1, 0, 0, 0.25f, 0, 0, 0, 0, kOwn},
      // Player 1 without the ball: s = commit z above 0.5.
      {"no possession, s ^ side = 1: the ball", 6, 0, 0, 0, 0.5f, 0.75f, 0, 0, 0, kToBall},
      {"no possession, s ^ side = 0: the net", 6, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, kNet},
      {"no possession, s ^ side = 0 by side 1", 6, 0, 0, 0, 0.5f, 0.75f, 1, 0, 0, kNet},
      {"no possession, side 3", 6, 0, 0, 0, 0.5f, 0.25f, 3, 0, 0, kNet},
      {"no possession, own facing", 6, 0, 0, 0, 0.0f, 0.75f, 0, 0, 0, kOwn},
  };
  for (const Case& c : cases) {
    CharacterState& cs = character(base, 1);
    cs.facing = kOwn;
    cs.action_state = c.state;
    cs.action = c.action;
    rec(1).partner_gauge = c.gauge;
    kMatchPhase(base) = c.phase;
    kBallSide(base) = c.ball_side;
    kSideWord(base) = c.side;
    kServingTeam(base) = c.serving;
    ball(base).commit_target.z = c.commit_z;
    ball(base).contact_player = 3;
    character(base, 3).action_state = c.toucher_state;
    EXPECT_EQ(desired(0xFFFFFF01), c.facing) << c.what;
  }
}

TEST_F(VolleyballPlayerFacingTest, DesiredFacingIgnoresAToucherOutsideTheFourPlayers) {
  // No touch yet (toucher 0xFF) is no state 1 touch: the rally rule for the
  // ball's side applies.
  put_f32(kWatchGauge, 0.25f);
  character(base, 0).position = {0.0f, 0.0f, 0.0f};
  rec(0).target = {1.0f, 0.0f, -2.0f};  // atan2(2, 1) = 1.107
  kMatchPhase(base) = 3;
  kBallSide(base) = 0;
  kServingTeam(base) = 0;
  ball(base).contact_player = 0xFF;
  put_u8(character_address(0xFF) + 62, 1);
  EXPECT_EQ(desired(0), 1107u);
}

TEST_F(VolleyballPlayerFacingTest, ApproachPointMirrorsTheContactOffsetBySideAndHand) {
  put_f32(kUnitFloat, 2.0f);
  put_f32(kMinusOne, -3.0f);
  put_u32(kStandHeight, 0x7FA00001);  // a signalling NaN is copied as stored
  auto& reach = guest::at<VolleyActionTable>(base, kActionTable + 32u * 546);
  reach.contact = {0.5f, 9.0f, 0.25f};
  ball(base).plan_contact = {10.0f, 8.0f, 20.0f};
  struct Case {
    uint32_t player, side;
    uint8_t hand;
    float x, z;
  };
  const Case cases[] = {
      {0, 0, 0, 8.0f, 19.5f},      // S = H = 2: x = 10 - 4 * 0.5
      {2, 0x100, 0, 8.0f, 19.5f},  // only the low byte of side ^ team counts
      {1, 0, 1, 5.5f, 20.75f},     // S = H = -3: x = 10 - 9 * 0.5
      {0, 0, 1, 13.0f, 19.5f},     // S = 2, H = -3
      {3, 1, 0, 8.0f, 19.5f},      // team 1 on side 1
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side;
    character(base, c.player).hand_side = c.hand;
    guest::at<VolleyVec3>(base, 0x40002000) = {0.0f, 0.0f, 0.0f};
    ctx.r3 = 0x100 | c.player;
    ctx.r4 = 0x40002000;
    sub_8268E4C0(ctx, base);
    const auto& out = guest::at<VolleyVec3>(base, 0x40002000);
    EXPECT_EQ(out.x.get(), c.x) << c.player << " " << c.side;
    EXPECT_EQ(out.z.get(), c.z) << c.player << " " << c.side;
    EXPECT_EQ(guest::load_u32(base, 0x40002004), 0x7FA00001u);
  }
}

}  // namespace
}  // namespace velra::test
