// Button actions of a pad-driven volleyball player. A press either requests
// an action at once or arms the player's pending button action
// (`VolleyPendingAction`), which the pad control evaluates once per frame:
// in tap mode it fires when the buttons are released before the fifth
// evaluation, in hold mode when they are still down at the fifth; the
// opposite gesture clears it unfired. Every action request records its code
// and hands the held direction to the contact target set-up.
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/pad_input.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFirstButtons = 0x300;
constexpr uint32_t kSecondButtons = 0xC00;
constexpr uint32_t kHoldEvaluations = 5;
constexpr uint32_t kTeamRoutine = 0x82680F68;
constexpr uint8_t kNoTaker = 0xFF;

enum PendingKind : int32_t { kNone = -1, kRequest = 0, kTeamRequest = 1, kRoutine = 2 };
enum PendingMode : uint32_t { kOnHold = 0, kOnRelease = 1 };

VolleyPendingAction& pending(uint8_t* base, uint32_t p) {
  return guest::at<VolleyPendingAction>(base, kPendingActions + sizeof(VolleyPendingAction) * p);
}

void arm(uint8_t* base, uint32_t p, int32_t kind, uint32_t argument, uint32_t routine,
         uint32_t mode, uint32_t mask) {
  VolleyPendingAction& r = pending(base, p);
  r.kind = kind;
  r.argument = argument;
  r.routine = routine;
  r.mode = mode;
  r.mask = mask;
  r.frames = 0;
}

void clear(VolleyPendingAction& r) {
  r.argument = 0;
  r.routine = 0;
  r.mode = 0;
  r.mask = 0;
  r.frames = 0;
  r.kind = kNone;
}

void request(PPCContext& ctx, uint8_t* base, uint32_t p, uint8_t code) {
  ctx.r3 = p;
  ctx.r4 = code;
  sub_82680BE0(ctx, base);
}

bool answers(PPCContext& ctx, uint8_t* base, PPCFunc* test, uint32_t p) {
  ctx.r3 = p;
  test(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void turn_to_ball(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_82679698(ctx, base);
}

void fire(PPCContext& ctx, uint8_t* base, uint32_t p, const VolleyPendingAction& r) {
  const auto argument = static_cast<uint8_t>(r.argument.get());
  switch (r.kind.get()) {
    case kRequest:
      if (ball(base).contact_player != p) request(ctx, base, p, argument);
      break;
    case kTeamRequest: team_record(base, p).request = argument; break;
    case kRoutine:
      ctx.r3 = p;
      guest::call_indirect(ctx, base, r.routine.get());
      break;
    default: break;
  }
}

}  // namespace

// Action request of player r3 for action code r4: the code is recorded with
// a fresh frame count and the held direction, seen from the far end, goes to
// the contact target set-up of that action.
PPC_FUNC_IMPL(__imp__sub_82680BE0) {
  const uint32_t p = guest::r32(ctx.r3);
  const auto code = static_cast<uint8_t>(ctx.r4);
  const uint8_t d = held_direction(ctx, base, p, far_end(base, p));
  auto& r = guest::at<VolleyActionRequest>(base, kActionRequests + sizeof(VolleyActionRequest) * p);
  r.code = code;
  r.frames = 0;
  ctx.r3 = p;
  ctx.r4 = d;
  sub_8267A980(ctx, base);
}

// Button actions of the free player r3 when the ball is its to play: the
// first buttons request action 5 and arm action 4 on a hold; the second
// buttons act by the team's touch count and request byte.
PPC_FUNC_IMPL(__imp__sub_82680548) {
  const uint32_t p = guest::r32(ctx.r3);
  uint32_t b = pressed_now(ctx, base, p);
  if (b == 0) b = buffered_now(ctx, base, p);
  if (!answers(ctx, base, sub_8267B410, p) || !answers(ctx, base, sub_82680918, p)) return;
  if ((b & kSecondButtons) == 0) {
    if ((b & kFirstButtons) == 0) return;
    request(ctx, base, p, 5);
    arm(base, p, kRequest, 4, 0, kOnHold, kFirstButtons);
    turn_to_ball(ctx, base, p);
    return;
  }
  VolleyTeamRecord& team = team_record(base, p);
  switch (team.touches) {
    case 0:
      if (team.request == 1) {
        const uint8_t d = held_direction(ctx, base, p, own_end(base, p));
        if (d & 1) return;
        if (d & 2) {
          request(ctx, base, p, 2);
          start_ai_script(base, p, 8);
        } else {
          request(ctx, base, p, 3);
          turn_to_ball(ctx, base, p);
        }
      } else {
        request(ctx, base, p, 0);
        start_ai_script(base, p, 8);
      }
      break;
    case 1:
      if (answers(ctx, base, sub_8267B638, p ^ 2)) {
        request(ctx, base, p, 1);
      } else {
        request(ctx, base, p, 2);
        arm(base, p, kRequest, 3, 0, kOnHold, kSecondButtons);
      }
      turn_to_ball(ctx, base, p);
      break;
    case 2:
      request(ctx, base, p, 5);
      arm(base, p, kRequest, 4, 0, kOnHold, kSecondButtons);
      turn_to_ball(ctx, base, p);
      break;
    default: break;
  }
}

// Ball gate of player r3: r3 = 1 when it may take the ball action. The
// designated taker always may; another designated player bars it; otherwise
// a partner that is in, or about to start, a play of its own bars it, and
// with the second buttons held the reach decides between the two.
PPC_FUNC_IMPL(__imp__sub_82680918) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const uint32_t t = p & 1, q = p ^ 2u;
  const VolleyTeamRecord& team = team_record(base, p);
  if (team.taker == p) {
    ctx.r3 = 1;
    return;
  }
  if (team.taker != kNoTaker) {
    ctx.r3 = 0;
    return;
  }
  const CharacterState& partner = character(base, q);
  const uint8_t c = action_class(base, partner.queued);
  const uint8_t s = partner.action_state;
  const VolleyPlayerRecord& pr = player_record(base, q);
  const VolleyBallState& b = ball(base);
  bool barred = s != c && (c == 2 || c == 3 || c == 4);
  if (!barred && s == 4 && pr.may_play != 0 && (b.contact_player & 1u) != t) {
    barred = b.contact_code == 9 || b.contact_code == 10;
  }
  if (!barred && s == 2 && pr.may_play != 0 && pr.rank != 0) barred = true;
  if (!barred && s == 3 && pr.may_play != 0) barred = true;
  if (barred) {
    ctx.r3 = 0;
    return;
  }
  if (team.touches != 0 || (held_now(ctx, base, p) & kSecondButtons) == 0) {
    ctx.r3 = 1;
    return;
  }
  if (answers(ctx, base, sub_826777C0, p)) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = answers(ctx, base, sub_826777C0, q) ? 0 : 1;
}

// Evaluates player r3's pending button action once a frame: it counts the
// frame, fires or clears on the buttons' release or on the fifth evaluation
// by its mode, and is cleared after firing.
PPC_FUNC_IMPL(__imp__sub_82680C70) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyPendingAction& r = pending(base, p);
  if (r.kind.get() == kNone || r.mask.get() == 0) return;
  const uint32_t n = r.frames.get() + 1;
  r.frames = n;
  const bool held = (held_now(ctx, base, p) & r.mask.get()) != 0;
  bool fires;
  if (!held) {
    fires = r.mode.get() == kOnRelease;
  } else {
    if (static_cast<int32_t>(n) < static_cast<int32_t>(kHoldEvaluations)) return;
    fires = r.mode.get() == kOnHold;
  }
  if (fires) fire(ctx, base, p, r);
  clear(r);
}

// Team button pre-step of player r3: while the ball is on its side and the
// team has neither a request nor a touch, a second-button press posts the
// held direction for the team; a forward direction raises the team tactic
// where it may start, anything else arms the team routine on a tap.
PPC_FUNC_IMPL(__imp__sub_82680D88) {
  const auto p = static_cast<uint8_t>(ctx.r3);
  const uint32_t t = p & 1;
  VolleyTeamRecord& team = team_record(base, p);
  const uint8_t state = character(base, p).action_state;
  if (kBallSide(base) != t || team.request != 0 || state == 4 || state == 5 || team.touches != 0)
    return;
  if (state == 2 && player_record(base, p).may_play != 0) return;
  if ((pressed_now(ctx, base, p) & kSecondButtons) == 0) return;
  const uint8_t d = held_direction(ctx, base, p, own_end(base, p));
  team.direction = d;
  if ((d & 1) && answers(ctx, base, sub_8267D1C8, p)) {
    team.request = 2;
    team.direction = held_direction(ctx, base, p, far_end(base, p));
    auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
    tactic.active = 1;
    tactic.builds = 0;
    tactic.planned = 255;
    return;
  }
  arm(base, p, kRoutine, 0, kTeamRoutine, kOnRelease, kSecondButtons);
}

// The team routine a tap of the second buttons fires for player r3: unless
// the posted direction is forward, the team request becomes 1 and the player
// requests action 2 (direction back) or 3.
PPC_FUNC_IMPL(__imp__sub_82680F68) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyTeamRecord& team = team_record(base, p);
  const uint8_t a = team.direction;
  if (a & 1) return;
  team.request = 1;
  request(ctx, base, p, (a & 2) ? 2 : 3);
}

// A pending-action routine that does nothing.
PPC_FUNC_IMPL(__imp__sub_82680FAC) {}
