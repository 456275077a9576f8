// The second leg of the team tactic through its phases, and the three plan
// queries: the strike time (none before a plan exists), whether a team may
// start a tactic, and whether a contact hands over to it.
#include "team_tactic_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kSecondLeg = kTeamTactic + 48;

class VolleyballTeamTacticRunTest : public TeamTacticFixture {
 protected:
  void SetUp() override {
    TeamTacticFixture::SetUp();
    put_f32(kUnitFloat, 1.5f);
    leg().active = 5;
    leg().budget = 9.0f;
    // The commit's reach test approaches the leg's target by a walk-up over
    // a zero measure (player 1 stands at the target's x and z): no walk
    // time, only the first phase of the walk-up.
    leg().target[0] = 1.25f;
    leg().target[1] = 0.5f;
    leg().target[2] = 1.0f;
    character(base, 1).position = {1.25f, 0.0f, 1.0f};
  }
  VolleyTacticLeg& leg() { return guest::at<VolleyTacticLeg>(base, kSecondLeg); }
  uint32_t step(uint32_t p) {
    calls.clear();
    ctx.r3 = 0x100 | p;
    ctx.r4 = kSecondLeg;
    sub_8267CDE8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(VolleyballTeamTacticRunTest, LegWaitsCommitsCountsDownAndEnds) {
  // A busy player keeps the leg waiting with no call.
  character(base, 1).action_state = 3;
  EXPECT_EQ(step(1), 5u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(leg().phase.get(), 0u);

  // Free: the run is committed to the leg's target within budget - C. The
  // plan's spare time 7.5 - 0 becomes the whole frames of `delay10`.
  character(base, 1).action_state = 0;
  EXPECT_EQ(step(1), 5u);
  EXPECT_EQ(ball(base).plan_contact.x.get(), 1.25f);
  EXPECT_EQ(ball(base).plan_contact.y.get(), 0.5f);
  EXPECT_EQ(ball(base).plan_contact.z.get(), 1.0f);
  EXPECT_EQ(player_record(base, 1).delay10.get(), 7u);
  EXPECT_EQ(leg().phase.get(), 1u);

  // Phase 1 goes to 2 and steps the countdowns in the same call.
  player_record(base, 1).delay10 = 3;
  player_record(base, 1).delay12 = 0;
  EXPECT_EQ(step(1), 5u);
  EXPECT_EQ(leg().phase.get(), 2u);
  EXPECT_EQ(player_record(base, 1).delay10.get(), 2u);
  player_record(base, 1).delay10 = 0;
  player_record(base, 1).delay12 = 2;
  EXPECT_EQ(step(1), 5u);
  EXPECT_EQ(leg().phase.get(), 2u);
  EXPECT_EQ(player_record(base, 1).delay12.get(), 1u);

  // Both countdowns out: the leg ends in phase 3.
  player_record(base, 1).delay12 = 0;
  EXPECT_EQ(step(1), 0u);
  EXPECT_EQ(leg().active.get(), 0u);
  EXPECT_EQ(leg().phase.get(), 3u);
  // An ended leg stays ended and calls nothing.
  EXPECT_EQ(step(1), 0u);
  EXPECT_TRUE(calls.empty());
}

TEST_F(VolleyballTeamTacticRunTest, LegIsDroppedByARefusedStartTheBallSideOrAPhasePastTheEnd) {
  // The walk-up alone takes 8 frames, more than the budget 9 - 1.5.
  place_walk_up(base, 8);
  EXPECT_EQ(step(1), 0u);
  EXPECT_EQ(leg().active.get(), 0u);
  EXPECT_EQ(leg().phase.get(), 0u);

  player_record(base, 2).delay10 = 3;
  for (uint32_t phase : {0u, 2u}) {
    leg().active = 5;
    leg().phase = phase;
    ball(base).target.z = -3.0f;  // on team 0's end
    EXPECT_EQ(step(1), 0u);
    EXPECT_EQ(leg().active.get(), 0u);
    EXPECT_TRUE(calls.empty());
    // Player 2's team is on that end: its leg goes on.
    leg().active = 5;
    character(base, 2).action_state = 1;
    EXPECT_EQ(step(2), 5u);
    EXPECT_EQ(player_record(base, 2).delay10.get(), phase == 0 ? 3u : 2u);
    ball(base).target.z = 3.0f;
  }
  leg().active = 5;
  leg().phase = 7;
  EXPECT_EQ(step(1), 0u);
  EXPECT_EQ(leg().active.get(), 0u);
  EXPECT_EQ(leg().phase.get(), 7u);
}

TEST_F(VolleyballTeamTacticRunTest, StrikeTime) {
  tactic().second.budget = 5.0f;
  tactic().second.elapsed = 7.5f;
  // No plan yet: the neutral value, without asking about any player.
  put_f32(kNeutralFloat, 0.25f);
  tactic().planned = kNoPlannedPlayer;
  ctx.f1 = 99.0;
  sub_8267D148(ctx, base);
  EXPECT_EQ(ctx.f1, 0.25);
  EXPECT_TRUE(calls.empty());

  tactic().planned = 1;
  character(base, 1).action_state = 4;  // in the strike: budget - elapsed, may be negative
  sub_8267D148(ctx, base);
  EXPECT_EQ(ctx.f1, -2.5);
  // Otherwise the frames player 1 still needs for its action, 4 - (2.5 - 1.5),
  // plus the budget.
  character(base, 1).action_state = 2;
  character(base, 1).action = 60;
  character(base, 1).played = 2.5f;
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 60).contact_frames = 4;
  sub_8267D148(ctx, base);
  EXPECT_EQ(ctx.f1, 8.0);
}

TEST_F(VolleyballTeamTacticRunTest, MayStartATactic) {
  contact(60, 4);
  put_u16(kActionTiming + 24 * kNoAction + 2, 4);  // past the table: never read as a mark
  struct Case {
    uint8_t state1, state3;
    uint16_t action1, action3;
    uint8_t touches, request;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 0, 60, 60, 0, 0, 1}, {0, 0, 60, 60, 0, 2, 0}, {0, 0, 60, 60, 1, 0, 0},
      {0, 2, 60, 60, 0, 0, 0}, {2, 0, 60, 61, 0, 0, 0}, {0, 2, 60, kNoAction, 0, 0, 1},
      {2, 0, 61, 60, 0, 0, 1}, {3, 3, 60, 60, 0, 1, 1},
  };
  for (const Case& c : cases) {
    character(base, 1).action_state = c.state1;
    character(base, 3).action_state = c.state3;
    character(base, 1).action = c.action1;
    character(base, 3).action = c.action3;
    team_record(base, 1).touches = c.touches;
    team_record(base, 1).request = c.request;
    ctx.r3 = 1;
    sub_8267D1C8(ctx, base);
    EXPECT_EQ(ctx.r3, c.want) << int(c.state1) << int(c.state3) << " " << c.action3 << " "
                              << int(c.touches) << int(c.request);
  }
}

TEST_F(VolleyballTeamTacticRunTest, ContactHandsOverToTheTactic) {
  put_f32(0x8228B9D8, 30.0f);  // KH
  struct Case {
    uint8_t request;
    uint32_t active;
    uint8_t touches;
    float time;
    uint32_t want;
  };
  const Case cases[] = {{2, 1, 1, 29.5f, 1}, {2, 1, 1, 30.0f, 0}, {1, 1, 1, 29.5f, 0},
                        {2, 0, 1, 29.5f, 0}, {2, 1, 0, 29.5f, 0}, {2, 1, 2, 29.5f, 0}};
  for (const Case& c : cases) {
    team_record(base, 0).request = c.request;
    tactic().active = c.active;
    team_record(base, 0).touches = c.touches;
    player_record(base, 2).target_time = c.time;
    ctx.r3 = 2;
    sub_8267D2A8(ctx, base);
    EXPECT_EQ(ctx.r3, c.want) << int(c.request) << c.active << int(c.touches) << c.time;
  }
}

}  // namespace
}  // namespace velra::test
