// Formation spots, the block line and the block timing: the server's factor
// pair and the facing by end; the attacker and the line's second point; the
// crossing of the attack height that counts (the tactic's strike time first,
// the second crossing unchecked); and the block start time.
#include <cmath>
#include <limits>

#include "ball_flight_fixture.h"
#include "minigames/volleyball/team_tactic.h"

namespace velra::test {
namespace {

constexpr uint32_t kAttacker = 0x83950593;
constexpr uint32_t kVector = 0x40002000;

class VolleyballFormationTest : public BallFlightFixture {
 protected:
  void SetUp() override {
    BallFlightFixture::SetUp();
    // Heights 4τ − τ²: the attack height 3 is passed at τ = 1 and τ = 3.
    flight(0.0f, 0.0f, 1.0f, 0.0f, 4.0f, -1.0f, 2.0f, 0.0f);
  }
  float attack_time(uint32_t r3) {
    ctx.r3 = r3;
    sub_8267BDE8(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // A plan whose planned player 1 is in the strike: the strike time is
  // budget − elapsed.
  void tactic_in_force(uint32_t t, float budget, float elapsed) {
    guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t).request = 2;
    auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
    tactic.active = 1;
    tactic.planned = 1;
    tactic.second.budget = budget;
    tactic.second.elapsed = elapsed;
    character(base, 1).action_state = 4;
  }
};

TEST_F(VolleyballFormationTest, FormationSpotByServerAndEnd) {
  const float spots[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (uint32_t i = 0; i < 8; ++i) put_f32(0x82B1D808 + 4 * i, spots[i]);
  put_f32(0x82B1D7F8, 0.5f);
  put_f32(0x82B1D7FC, 0.25f);
  put_f32(0x82B1D800, 2.0f);
  put_f32(0x82B1D804, 4.0f);
  put_u32(kK1, 0x3F800001u);  // copied bit for bit as the height
  struct Case {
    uint32_t p, serving, server, side;
    float x, z;
    uint32_t facing;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 6.0f, 16.0f, 0x4000},  // the server: its own factors
      {3, 1, 1, 0, 3.5f, 2.0f, 0x4000},   // the server's partner: the common ones
      {0, 1, 0, 0, 0.5f, 0.5f, 0xC000},   // team 0's server byte, but team 1 serves
      {2, 0, 2, 1, 14.0f, 32.0f, 0x4000}, {1, 0, 1, 1, 0.5f, 0.5f, 0xC000},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side;
    kServingTeam(base) = static_cast<uint8_t>(c.serving);
    guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * (c.p & 1)).server =
        static_cast<uint8_t>(c.server);
    character(base, c.p) = {};
    ctx.r3 = c.p;
    sub_8267BAE0(ctx, base);
    const CharacterState& s = character(base, c.p);
    SCOPED_TRACE(c.p);
    EXPECT_EQ(s.position.x.get(), c.x);
    EXPECT_EQ(u32(character_address(c.p) + 16), 0x3F800001u);
    EXPECT_EQ(s.position.z.get(), c.z);
    EXPECT_EQ(s.placed, 1);
    EXPECT_EQ(s.facing.get(), c.facing);
  }
}

// Attack origin A = (0, -4). A spike runs to the flight target (2, 4): the
// line crosses z = 0 halfway, at x = 1. Any other contact runs to the
// attacker's middle grid point, here (2, 4) too in the grid's own frame.
TEST_F(VolleyballFormationTest, BlockLineFromTheAttackOriginToItsTarget) {
  ball(base).plan_contact = {0.0f, 9.0f, -4.0f};
  ball(base).target = {2.0f, 0.0f, 4.0f};
  struct Case {
    uint32_t p, attacker, state1, state3;
    uint32_t result;
  };
  const Case cases[] = {
      {0, 1, 4, 0, 1}, {2, 3, 0, 4, 1}, {0, 3, 4, 0, 0},
      {0, 1, 0, 4, 0}, {1, 1, 4, 4, 0},  // own team's attacker
  };
  ball(base).contact_code = 5;
  for (const Case& c : cases) {
    put_u8(kAttacker, static_cast<uint8_t>(c.attacker));
    character(base, 1).action_state = static_cast<uint8_t>(c.state1);
    character(base, 3).action_state = static_cast<uint8_t>(c.state3);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kVector + 4 * i, -7.0f);
    ctx.r3 = c.p;
    ctx.r4 = kVector;
    sub_8267BBC0(ctx, base);
    EXPECT_EQ(ctx.r3, c.result) << c.p << " " << c.attacker;
    EXPECT_EQ(f32(kVector), c.result ? 1.0f : 0.0f);
    EXPECT_EQ(f32(kVector + 4), 0.0f);
    EXPECT_EQ(f32(kVector + 8), 0.0f);
    EXPECT_EQ(f32(kVector + 12), -7.0f);
  }

  // Not a spike: the grid of attacker 1 (role 0, girl 0) has its middle at
  // the zone centre 2 and halfway between the rows 3 and 5.
  ball(base).target = {-50.0f, 0.0f, 50.0f};
  ball(base).contact_code = 4;
  put_f32(0x82AE3478, 2.0f);  // zone centre and limit
  put_f32(0x82AE347C, 10.0f);
  put_f32(0x82AE32D0, 3.0f);  // row depths
  put_f32(0x82AE32D4, 5.0f);
  kSideWord(base) = 1;
  put_u8(kAttacker, 1);
  character(base, 1).action_state = 4;
  ctx.r3 = 0;
  ctx.r4 = kVector;
  sub_8267BBC0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(f32(kVector), 1.0f);
}

// Side word 0: team 0 is on the end where z is at most 0, team 1 above it.
// The flight runs along z = 1 − τ.
TEST_F(VolleyballFormationTest, AttackTimeTakesTheCrossingOnTheTeamsSide) {
  struct Case {
    float ball_t, z0, vz;
    uint32_t r3;
    float want;
  };
  const Case cases[] = {
      {2.0f, 1.0f, -1.0f, 2, 2.0f},   // later crossing at z = -2: on team 0's side
      {2.0f, -1.0f, 1.0f, 2, 0.0f},   // later at z = 2, earlier at z = 0
      {2.0f, 5.0f, -1.0f, 2, -1.0f},  // neither: LO
      {2.0f, 5.0f, -1.0f, 3, 2.0f},   // team 1 (the low bit of r3)
      {4.5f, 5.0f, -1.0f, 2, -0.5f},  // the later crossing is past: returned as it is
      {2.5f, -1.0f, 1.0f, 0, -0.5f},  // the earlier one is past: returned unchecked
  };
  for (const Case& c : cases) {
    b().ball_t = c.ball_t;
    b().origin.z = c.z0;
    b().flight_velocity.z = c.vz;
    EXPECT_EQ(attack_time(c.r3), c.want) << c.ball_t << " " << c.z0 << " " << c.r3;
  }
  // A tactic in force on the team answers the strike time instead.
  tactic_in_force(0, 6.0f, 0.5f);
  EXPECT_EQ(attack_time(2), 5.5f);
  EXPECT_EQ(attack_time(3), 1.5f);
}

// Block action 583 takes 3 + 4 + 5 frames, 584 lands in 7; the margin is 0.5.
// With the attack 6.5 away and |v| = 2 at the factor 1.5 the block starts
// in 9.5 − 19.5; a blocker already in state 5 skips the jump's frames.
TEST_F(VolleyballFormationTest, BlockStartTime) {
  auto& jump = guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 583);
  jump.contact_frames = 3;
  jump.contact_mark = 4;
  jump.third_mark = 5;
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 584).contact_frames = 7;
  put_f32(0x821CB16C, 0.5f);
  put_f32(0x823EBD80, 1.5f);
  put_f32(0x823EBD84, 77.0f);
  ball(base).plan_contact.z = -2.0f;
  put_u8(kAttacker, 3);
  tactic_in_force(1, 7.0f, 0.5f);
  const auto start = [&](uint32_t p) {
    ctx.r3 = p;
    sub_8267BCF0(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  EXPECT_EQ(start(0), -10.0f);
  character(base, 0).action_state = 5;
  EXPECT_EQ(start(0), 2.0f);
  // An attack already past gives the fixed answer; a NaN one goes on.
  tactic_in_force(1, 0.25f, 0.5f);
  EXPECT_EQ(start(0), 77.0f);
  tactic_in_force(1, std::numeric_limits<float>::quiet_NaN(), 0.5f);
  EXPECT_TRUE(std::isnan(start(0)));
}

}  // namespace
}  // namespace velra::test
