// The once-per-frame decision of a computer-driven volleyball player: it
// makes the player's AI parameter set the current one (0x83948828), keeps the
// team and slot bookkeeping, and then, by match phase and action state,
// starts the AI script the player runs next, queues a motion or hands free
// play to positioning and reply planning.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/computer_player.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using namespace velra::game::volleyball::computer;
using guest::r32;

namespace {

// Scripts started here: the idle script (1), the serve-plan scripts chosen
// by weight (12 to 14), the simple serve (4), the receive (10) and the team
// tactic (24).
constexpr uint32_t kSimpleServeScript = 4;
constexpr uint32_t kReceiveScript = 10;
constexpr uint32_t kServeScripts[] = {12, 13, 14};
constexpr uint32_t kTacticScript = 24;
constexpr int32_t kLastPlanningFrame = 569;

// Motions of the block decision in state 4.
constexpr uint16_t kBlockJump = 548;
constexpr uint16_t kFarBlock = 558, kNearBlock = 546, kMiddleBlock = 560;
constexpr uint32_t kFarBlockDistance = 0x821CE5A0;
constexpr uint32_t kNearBlockDistance = 0x821CE108;

void queue_motion(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t motion) {
  ctx.r3 = p;
  ctx.r4 = motion;
  sub_82678FF0(ctx, base);
}

// Phase 2: the serving player plans its serve, the others take their
// formation spot.
void serve_phase(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const uint8_t serving_team = kServingTeam(base);
  const bool server = (p & 1) == serving_team && team_record(base, serving_team).server == p;
  if (kMatchModeFlag(base) != 0) {
    start_ai_script(base, p, server ? kSimpleServeScript : kIdleScript);
    return;
  }
  if (!server) {
    ctx.r3 = p;
    ctx.r4 = move_plan_field(p, offsetof(VolleyMovePlan, walk_target));
    sub_8267F658(ctx, base);
    call_player(ctx, base, sub_8267D968, p);
    return;
  }
  if (kPhaseFrames(base).get() > kLastPlanningFrame) return;
  call_player(ctx, base, sub_8267EE90, p);
  ctx.r3 = params_address(base) + offsetof(VolleyAiParams, script_weights);
  ctx.r4 = 3;
  sub_8267C818(ctx, base);
  const uint32_t pick = r32(ctx.r3);
  if (pick < 3) start_ai_script(base, p, kServeScripts[pick]);
}

void free_play(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyTeamTactic& tactic = team_tactic(base);
  if (team_record(base, p & 1).request == 2 && tactic.active != 0 && tactic.planned == p) {
    start_ai_script(base, p, kTacticScript);
    return;
  }
  ctx.r3 = p;
  ctx.r4 = 0;
  ctx.f1 = image_float(base, kNeutralFloat);
  sub_8267B090(ctx, base);
  if (r32(ctx.r3) != 0) start_ai_script(base, p, kReceiveScript);
  if (script_ended(base, p)) {
    call_player(ctx, base, sub_8267DC38, p);
    call_player(ctx, base, sub_8267DE08, p);
  }
}

// States 2 and 3: a player that may play the ball and is not the one whose
// contact is being processed posts the team's first-touch request.
void ball_states(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  const bool own_contact = b.contact_player == p && b.contact_state != 5;
  if (!own_contact && player_record(base, p).may_play != 0) {
    const VolleyTeamRecord& team = team_record(base, p & 1);
    if (team.request == 1 && team.touches == 0) {
      ctx.r3 = p;
      ctx.r4 = (team.direction & 2) != 0 ? 2 : 3;
      sub_8267F268(ctx, base);
    }
  }
  call_player(ctx, base, sub_8267F2C8, p);
}

// State 4: the block decision at stage 2, the stage byte at stages 3 and 4.
void attack_state(PPCContext& ctx, uint8_t* base, uint32_t p, uint8_t recorded) {
  VolleyMovePlan& plan = move_plan(base, p);
  if (recorded != 4) {
    plan.planned = static_cast<int16_t>(call_player(ctx, base, sub_8267EC18, p));
  }
  VolleyPlayerRecord& rec = player_record(base, p);
  const uint8_t stage = rec.stage;
  if (stage == 3 || stage == 4) {
    if (rec.stage59 == 5 && ball(base).contact_code != 5) rec.stage59 = 4;
    return;
  }
  if (stage != 2) return;
  const uint8_t jump = character(base, p).jump_allowed;
  if (jump != 2 && jump != 3) return;
  if (plan.planned.get() > attack_record(base).block_timing) return;
  rec.decided = 1;
  if (call_player(ctx, base, sub_8267EA88, p) != 0) {
    queue_motion(ctx, base, p, kBlockJump);
    call_player(ctx, base, sub_8267F088, p);
    return;
  }
  call_player(ctx, base, sub_8267EE90, p);
  const float d =
      std::fabs(character(base, p).position.z.get() - player_record(base, p).target.z.get());
  uint16_t motion;
  if (!(d < image_float(base, kFarBlockDistance))) {
    motion = kFarBlock;
  } else if (d < image_float(base, kNearBlockDistance)) {
    motion = kNearBlock;
  } else {
    motion = kMiddleBlock;
  }
  queue_motion(ctx, base, p, motion);
}

void rally_phase(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const uint8_t recorded = state_clock(base).players[p].state;
  switch (character(base, p).action_state) {
    case 0: free_play(ctx, base, p); break;
    case 1: call_player(ctx, base, sub_8267E4A0, p); break;
    case 2:
    case 3: ball_states(ctx, base, p); break;
    case 4: attack_state(ctx, base, p, recorded); break;
    default: break;
  }
}

}  // namespace

// Updates computer player r3: the bookkeeping of the team requests, slots and
// reaction delays, then the script, request or motion of its phase and state.
PPC_FUNC_IMPL(__imp__sub_8267D318) {
  const guest::CallsFrom calls(ctx, 0x8267D318);
  const uint32_t p = r32(ctx.r3);
  if (kPauseByte(base) == 1) return;
  kCurrentAiParams(base) = params_address_of(base, p);
  call_player(ctx, base, sub_8267ECF8, p);
  call_player(ctx, base, sub_8267F3E8, p);
  if (character(base, p).action_state != state_clock(base).players[p].state) {
    move_plan(base, p).moving = 0;
  }
  call_player(ctx, base, sub_8267F768, p);

  uint8_t phase = kMatchPhase(base);
  if (phase == 3 && ball(base).rally_mode == 2) phase = 4;
  switch (phase) {
    case 2: serve_phase(ctx, base, p); break;
    case 3: rally_phase(ctx, base, p); break;
    case 4: {
      const CharacterState& cs = character(base, p);
      if (cs.action_state == 0 && cs.action.get() != 0) start_ai_script(base, p, kIdleScript);
      break;
    }
    default: break;
  }
}
