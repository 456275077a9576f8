// The once-per-frame control of a person-driven volleyball player. It turns
// the player's input history into what the computer players produce: a
// movement, action requests and the start of AI scripts, by match phase and
// action state. While a started script runs, the free player is left to it.
#include "minigames/volleyball/pad_input.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint8_t kServePhase = 2, kRallyPhase = 3, kMovePhase = 4;
constexpr uint32_t kFirstButtons = 0x300;

void call_player(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t p) {
  ctx.r3 = p;
  routine(ctx, base);
}

bool script_running(const uint8_t* base, uint32_t p) {
  const uint32_t position = guest::load_u32(base, kAiScripts + sizeof(VolleyAiScript) * p);
  return guest::load_u32(base, position) != 0;
}

void serve_phase(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const bool serves = kServingTeam(base) == (p & 1) && team_record(base, p).server == p;
  if (kMatchModeFlag(base) != 0) {
    start_ai_script(base, p, serves ? 4 : 1);
  } else if (serves) {
    call_player(ctx, base, sub_82680220, p);
  } else if (character(base, p).action_state == 0) {
    call_player(ctx, base, sub_82680378, p);
  }
}

void free_player(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyTeamRecord& team = team_record(base, p);
  const auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  if (team.request == 2 && tactic.active.get() != 0 && tactic.planned == p) {
    start_ai_script(base, p, 24);
    return;
  }
  ctx.r3 = p;
  ctx.r4 = 0;
  ctx.f1 = guest::load_f32(base, kNeutralFloat);
  sub_8267B090(ctx, base);
  if (guest::r32(ctx.r3) != 0) start_ai_script(base, p, 10);
  if (script_running(base, p)) return;
  call_player(ctx, base, sub_82680378, p);
  call_player(ctx, base, sub_82680548, p);
  call_player(ctx, base, sub_8267AF70, p);
  if (guest::r32(ctx.r3) == 0) return;
  uint32_t b = pressed_now(ctx, base, p);
  if (b == 0) b = buffered_now(ctx, base, p);
  if (b & kFirstButtons) {
    start_ai_script(base, p, 11);
    VolleyPlayerRecord& r = player_record(base, p);
    r.receive_state = 0;
    r.receive_frames = 0;
  }
}

// The set of a pass: once the set timer runs, the held direction picks the
// target point and a button press starts the set.
void setting_player(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const float timer = guest::at<VolleyServeBlock>(base, kServeBlock).set_timer.get();
  if (guest::at<VolleySituation>(base, kSituation).code != 1 ||
      timer == guest::load_f32(base, kNeutralFloat)) {
    return;
  }
  call_player(ctx, base, sub_82680B60, p);
  if (pressed_now(ctx, base, p) & kFirstButtons) start_ai_script(base, p, 15);
}

// A player in a play of its own aims its contact by the held direction.
void playing_player(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const VolleyBallState& b = ball(base);
  if (b.contact_player == p && b.contact_state != 5) return;
  if (player_record(base, p).may_play == 0) return;
  const uint8_t d = held_direction(ctx, base, p, far_end(base, p));
  ctx.r3 = p;
  ctx.r4 = d;
  sub_8267A980(ctx, base);
}

void rally_phase(PPCContext& ctx, uint8_t* base, uint32_t p) {
  switch (character(base, p).action_state) {
    case 0: free_player(ctx, base, p); break;
    case 1: setting_player(ctx, base, p); break;
    case 2:
    case 3: playing_player(ctx, base, p); break;
    case 4: call_player(ctx, base, sub_82680768, p); break;
    default: break;
  }
}

}  // namespace

// Drives player r3 from its pad for one frame: the partner command and the
// team button pre-step, the handling of the match phase, and last the
// pending button action.
PPC_FUNC_IMPL(__imp__sub_8267FE18) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  call_player(ctx, base, sub_82680FB0, p);
  call_player(ctx, base, sub_82680D88, p);
  uint8_t phase = kMatchPhase(base);
  if (phase == kRallyPhase && ball(base).rally_mode == 2) phase = kMovePhase;
  switch (phase) {
    case kServePhase: serve_phase(ctx, base, p); break;
    case kRallyPhase: rally_phase(ctx, base, p); break;
    case kMovePhase: call_player(ctx, base, sub_82680378, p); break;
    default: break;
  }
  call_player(ctx, base, sub_82680C70, p);
}
