// The team tactic watch and plan build: when the plan is dropped or left, the
// lone state-2 player, the leg clocks (not before a plan exists), and the
// record the build writes for a computer and a pad-driven partner.
#include <cmath>

#include "team_tactic_fixture.h"

namespace velra::test {
namespace {

constexpr uint16_t kPlanned = 400;  // replacement action of the last plan entry

// Team 1 (players 1 and 3) on side word 0. The partner still needs 2 frames
// for its action (exactly the limit K1), the player 10, and the walk-up to
// the second-leg point over a zero court measure takes its first phase of 6
// frames, so the second leg's budget is K2 + 6 = 10. Player 1 stands at
// x = 0.2: the spot routine puts the second-leg point at (0.5, 2.25, 0.5).
class VolleyballTeamTacticTest : public TeamTacticFixture {
 protected:
  void SetUp() override {
    TeamTacticFixture::SetUp();
    put_f32(0x821CE610, 2.0f);   // K1
    put_f32(0x821CE4A4, 4.0f);   // K2, also the spot's upper lateral limit
    put_f32(0x821CE7D4, 10.0f);  // Kmin
    put_f32(0x822006C8, 11.0f);  // Kmax
    put_f32(0x8228B9B0, -1.0f);  // M
    put_f32(0x821CE10C, 4.0f);   // XHI
    put_f32(0x823EBAB0, -4.0f);  // XLO
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x82B1D828 + 4 * i, kTemplate[i]);
    put_f32(0x820BD90C, 0.5f);  // the spot routine's K, L and height
    put_f32(0x821CE398, -0.5f);
    put_f32(0x823EBA6C, 2.25f);
    put_f32(0x821CB124, -4.0f);
    put_f64(0x823EBA40, -3.5);
    put_f64(0x823EBA28, 3.5);
    put_f64(0x823EBAB8, 4.75);  // the court clamp's upper x and far z range
    put_f32(0x821CD814, -8.0f);
    put_f64(0x823EBA90, -7.5);
    put_f32(0x82289314, -1.0f);
    put_f64(0x823EB918, -1.5);

    put_u16(kPlanActions + 4 * 69, kPlanned + 1);  // the first half is never matched
    plan_action(69, kPlanned);
    plan_action(70, 402);  // past the list
    player_record(base, 1).rank = 1;
    character(base, 1).action = kPlanned;
    character(base, 1).position = {0.2f, 0.0f, 0.7f};
    character(base, 3).control = 1;
    place_busy(3, 2.0f);
    character(base, 3).action_state = 1;  // busy, but not waiting for a plan
    // Player 1 stays in the planned action, one frame long, played to -8.
    place_busy(1, 10.0f);
    character(base, 1).action = kPlanned;
    guest::at<VolleyActionTiming>(base, kActionTiming + 24 * kPlanned).contact_frames = 1;
    place_walk_up(base, 6);

    tactic().active = 1;
    tactic().builds = 0;
    tactic().planned = kNoPlannedPlayer;
    tactic().first.elapsed = 7.0f;
    tactic().second.elapsed = 7.0f;
  }
  uint32_t build() {
    ctx.r3 = 0x201;  // only the low byte names the player
    ctx.r4 = 0;
    const uint64_t sp = ctx.r1;
    sub_8267CA70(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    return guest::r32(ctx.r3);
  }
  void watch() {
    calls.clear();
    ctx.r3 = 1;
    sub_8267CF60(ctx, base);
  }
  static constexpr float kTemplate[4] = {1.5f, 0.25f, 6.0f, 7.5f};
};

TEST_F(VolleyballTeamTacticTest, BuildWithAComputerPartnerWritesBothLegs) {
  ASSERT_EQ(build(), 1u);
  // The template turned to team 1's end: (-1.5, 0.25, -6, 7.5), 2 away from
  // the point in x and 6.5 in z.
  const float travel = 2.0f * std::sqrt(46.25f);
  const float first = 20.0f - travel;
  const VolleyTeamTactic& t = tactic();
  EXPECT_EQ(t.active.get(), 1u);
  EXPECT_EQ(t.planned, 1);
  EXPECT_EQ(t.first_time.get(), first + 2.0f);
  EXPECT_EQ(t.first.active.get(), 1u);
  EXPECT_EQ(t.first.phase.get(), 0u);
  EXPECT_EQ(t.first.elapsed.get(), 0.0f);
  EXPECT_EQ(t.first.budget.get(), first);
  const float spot[4] = {-1.5f, 0.25f, -6.0f, 7.5f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(t.first.target[i].get(), spot[i]) << i;
  EXPECT_EQ(t.second.active.get(), 1u);
  EXPECT_EQ(t.second.phase.get(), 0u);
  EXPECT_EQ(t.second.elapsed.get(), 0.0f);
  EXPECT_EQ(t.second.budget.get(), 10.0f);
  EXPECT_EQ(t.second.target[0].get(), 0.5f);
  EXPECT_EQ(t.second.target[1].get(), 2.25f);
  EXPECT_EQ(t.second.target[2].get(), 0.5f);
}

// A pad-driven partner's spot is its own position at the unit height,
// clamped into the court's far range: (6, 0.5) becomes (4.75, -1.5). The
// travel 2 · 4.70 is raised to Kmin, and the +12 copy is capped at Kmax.
TEST_F(VolleyballTeamTacticTest, BuildWithAPadPartnerClampsItsPositionAndBoundsTheTimes) {
  character(base, 3).control = 0;
  character(base, 3).position = {6.0f, 9.0f, 0.5f};
  ASSERT_EQ(build(), 1u);
  EXPECT_EQ(tactic().first.target[0].get(), 4.75f);
  EXPECT_EQ(tactic().first.target[1].get(), 1.0f);
  EXPECT_EQ(tactic().first.target[2].get(), -1.5f);
  EXPECT_EQ(tactic().first.budget.get(), 10.0f);
  EXPECT_EQ(tactic().first_time.get(), 11.0f);
}

// A computer partner's spot less than the unit from the point's x moves
// beside it: on the partner's side, or the other when that leaves the court.
TEST_F(VolleyballTeamTacticTest, SpotInTheWayOfTheRunMovesBesideIt) {
  struct Case {
    float player_x, template_x, partner_x, spot_x;
  };
  const Case cases[] = {
      {0.2f, -1.5f, 0.0f, 1.5f},  // exactly the unit away: stays
      {0.2f, -0.2f, 0.0f, -0.5f},  {0.2f, -0.2f, 2.0f, 1.5f},
      {5.0f, -3.2f, 4.0f, 2.5f},  // the point at 3.5: 4.5 is past XHI
      {-5.0f, 3.2f, -4.0f, -2.5f},
  };
  for (const Case& c : cases) {
    character(base, 1).position = {c.player_x, 0.0f, 0.7f};
    character(base, 3).position = {c.partner_x, 0.0f, 0.0f};
    put_f32(0x82B1D828, c.template_x);
    ASSERT_EQ(build(), 1u);
    EXPECT_FLOAT_EQ(tactic().first.target[0].get(), c.spot_x) << c.player_x << " " << c.template_x;
  }
}

TEST_F(VolleyballTeamTacticTest, BuildRefusals) {
  struct Case {
    uint8_t rank;
    uint16_t action;
    float partner_busy;
  };
  const Case cases[] = {{0, kPlanned, 2.0f}, {1, 401, 2.0f}, {1, 402, 2.0f}, {1, kPlanned, 2.5f}};
  for (const Case& c : cases) {
    tactic().active = 1;
    player_record(base, 1).rank = c.rank;
    character(base, 1).action = c.action;
    place_busy(3, c.partner_busy);
    EXPECT_EQ(build(), 0u) << c.action << " " << c.partner_busy;
    EXPECT_EQ(tactic().active.get(), 0u);
    EXPECT_EQ(tactic().planned, kNoPlannedPlayer);
    EXPECT_EQ(tactic().second.budget.get(), 0.0f);
  }
}

TEST_F(VolleyballTeamTacticTest, WatchLeavesOrDropsThePlanBeforeABuild) {
  contact(kPlanned, 5);
  contact(90, 5);
  // Inactive: nothing is read.
  tactic().active = 0;
  character(base, 1).action_state = 2;
  watch();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(tactic().builds.get(), 0u);

  // Both or neither in state 2: left as it is.
  for (uint8_t other : {2, 0}) {
    tactic().active = 1;
    character(base, 1).action_state = other;
    character(base, 3).action_state = other;
    watch();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tactic().active.get(), 1u);
  }
  // The lone state-2 player has no reach rank: dropped.
  character(base, 1).action_state = 1;
  character(base, 3).action_state = 2;
  watch();
  EXPECT_EQ(tactic().active.get(), 0u);

  // The lone player's action has no contact mark: the request stays and the
  // check repeats; an id past the timing table has none either.
  put_u16(kActionTiming + 24 * kNoAction + 2, 5);
  for (uint16_t id : {uint16_t{91}, kNoAction}) {
    tactic().active = 1;
    character(base, 1).action_state = 2;
    character(base, 3).action_state = 0;
    character(base, 1).action = id;
    watch();
    watch();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tactic().active.get(), 1u);
    EXPECT_EQ(tactic().builds.get(), 0u);
  }
  // With a mark but not in the plan list the build fails: dropped.
  character(base, 1).action = 90;
  watch();
  EXPECT_EQ(tactic().active.get(), 0u);

  // The ball's flight target on the other end drops an active plan.
  tactic().active = 1;
  ball(base).target.z = -3.0f;
  watch();
  EXPECT_EQ(tactic().active.get(), 0u);
}

TEST_F(VolleyballTeamTacticTest, WatchBuildsOnceAndThenTimesTheLegs) {
  contact(kPlanned, 5);
  team_record(base, 1).direction = 8;  // handed to the spot routine: x down to L
  character(base, 1).action_state = 2;
  // Until the build the planned byte names no player; what lies where
  // players 253 and 255 would be is not read.
  character(base, 253).action_state = 3;
  character(base, 255).action_state = 4;
  watch();
  EXPECT_EQ(tactic().builds.get(), 1u);
  EXPECT_EQ(tactic().active.get(), 1u);
  EXPECT_EQ(tactic().planned, 1);
  EXPECT_EQ(tactic().second.target[0].get(), -0.5f);
  EXPECT_EQ(tactic().first.elapsed.get(), 0.0f);

  // Planned player 1 in state 4 and its partner in state 3: both clocks run,
  // and no second plan is built.
  character(base, 1).action_state = 4;
  character(base, 3).action_state = 3;
  watch();
  watch();
  EXPECT_EQ(tactic().first.elapsed.get(), 2 * kStep);
  EXPECT_EQ(tactic().second.elapsed.get(), 2 * kStep);
  EXPECT_EQ(tactic().builds.get(), 1u);
  EXPECT_TRUE(calls.empty());
  character(base, 1).action_state = 0;
  watch();
  EXPECT_EQ(tactic().first.elapsed.get(), 3 * kStep);
  EXPECT_EQ(tactic().second.elapsed.get(), 2 * kStep);

  // Before any build, a planned byte of 255 leaves the clocks alone.
  tactic().builds = 0;
  tactic().planned = kNoPlannedPlayer;
  character(base, 1).action_state = 0;
  watch();
  EXPECT_EQ(tactic().first.elapsed.get(), 3 * kStep);
  EXPECT_EQ(tactic().second.elapsed.get(), 2 * kStep);
}

}  // namespace
}  // namespace velra::test
