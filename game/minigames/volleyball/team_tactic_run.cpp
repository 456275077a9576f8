// The second leg of the team tactic and the queries on the plan. The leg
// waits until the planned player is free, commits its run to the leg's
// target within the leg's budget, then steps the player's countdowns until
// both have run out. The queries tell the time left until the planned
// player's strike, whether a team may start a tactic, and whether a contact
// hands over to the tactic.
#include "minigames/volleyball/court_rules.h"
#include "minigames/volleyball/team_tactic.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kHandOverTime = 0x8228B9D8;  // KH
constexpr uint8_t kStrikeState = 4;
constexpr uint8_t kPlanState = 2;
constexpr uint8_t kTacticRequest = 2;

}  // namespace

// One step of the leg record r4 for player r3; r3 = the leg's active word
// after the step.
PPC_FUNC_IMPL(__imp__sub_8267CDE8) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t leg_address = guest::r32(ctx.r4);
  VolleyTacticLeg& leg = guest::at<VolleyTacticLeg>(base, leg_address);
  const auto end = [&] {
    leg.active = 0;
    ctx.r3 = 0;
  };
  if (leg.active == 0) {
    ctx.r3 = 0;
    return;
  }
  if (!ball_on_side(base, p & 1)) return end();

  switch (leg.phase.get()) {
    case 0:
      if (character(base, p).action_state != 0) break;
      ctx.r3 = p;
      ctx.r4 = leg_address + offsetof(VolleyTacticLeg, target);
      ctx.f1 = leg.budget.get() - image_f32(base, kUnitFloat);
      sub_82678990(ctx, base);
      if (guest::r32(ctx.r3) == 0) return end();
      leg.phase = leg.phase.get() + 1;
      break;
    case 1: leg.phase = 2; [[fallthrough]];
    case 2: {
      ctx.r3 = p;
      sub_82679D28(ctx, base);
      const VolleyPlayerRecord& record = player_record(base, p);
      if (record.delay12 == 0 && record.delay10 == 0) {
        end();
        leg.phase = leg.phase.get() + 1;
        return;
      }
      break;
    }
    default: return end();
  }
  ctx.r3 = leg.active.get();
}

// f1 = the time left until the planned player's strike. Before a plan is
// built the planned byte names no player and the answer is the neutral value.
PPC_FUNC_IMPL(__imp__sub_8267D148) {
  const VolleyTeamTactic& tactic = team_tactic(base);
  const uint32_t q = tactic.planned;
  if (q >= kPlayerCount) {
    ctx.f1 = image_f32(base, kNeutralFloat);
    return;
  }
  if (character(base, q).action_state == kStrikeState) {
    ctx.f1 = tactic.second.budget.get() - tactic.second.elapsed.get();
    return;
  }
  ctx.r3 = q;
  sub_8267C200(ctx, base);
  ctx.f1 = static_cast<float>(ctx.f1) + team_tactic(base).second.budget.get();
}

// r3 = 1 when the team of player r3 may start a tactic now: no member is
// committed to a contact, the team has not touched the ball and no tactic is
// requested yet.
PPC_FUNC_IMPL(__imp__sub_8267D1C8) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  for (const uint32_t x : {p, p ^ 2}) {
    const CharacterState& s = character(base, x);
    if (s.action_state == kPlanState && contact_mark(base, s.action) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  const VolleyTeamRecord& team = team_record(base, p);
  ctx.r3 = team.touches == 0 && team.request != kTacticRequest ? 1 : 0;
}

// r3 = 1 when player r3's contact hands over to the team tactic: a tactic in
// force, the team's first touch made, and the contact planned before KH.
PPC_FUNC_IMPL(__imp__sub_8267D2A8) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const VolleyTeamRecord& team = team_record(base, p);
  ctx.r3 = team.request == kTacticRequest && team_tactic(base).active != 0 && team.touches == 1 &&
                   player_record(base, p).target_time.get() < image_f32(base, kHandOverTime)
               ? 1
               : 0;
}
