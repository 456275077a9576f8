// The receive and set actions of a volleyball player: the first and second
// touches of a rally. Both play the player's request when it belongs to
// their action state and, when the hand meets the ball, commit the touch as
// a receive (3) or a set (4), or as an attack on the first or second touch
// (10) when the attack decision says so. The receive rolls for success and
// picks the follow-up motion; the set keeps the body turned while it moves.
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_action_calls.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kReceiveKind = 3;
constexpr uint32_t kSetKind = 4;
constexpr uint32_t kAttackKind = 10;
constexpr uint8_t kServeKind = 2;
constexpr uint32_t kServeReturnLimit = 0x82200B94;  // |z| of a player who may return a serve
constexpr uint32_t kAttackDepthLimit = 0x821CB16C;  // planned |z| beyond it is no attack
constexpr uint32_t kAttackChances = 10, kAttackWins = 7;

// Plays player p's request: the requests in `queued` (0xFFFF ends the list)
// start at the queued rate, any other request of the player's action state
// at the standard rate; a request of another state is dropped. Returns the
// request taken from the queue.
uint16_t take_state_request(PPCContext& ctx, uint8_t* base, uint32_t p,
                            std::initializer_list<uint16_t> queued) {
  CharacterState& cs = character(base, p);
  const uint16_t r = cs.queued;
  if (r == kNoAction) return r;
  bool at_queued_rate = false;
  for (const uint16_t q : queued) at_queued_rate |= r == q;
  if (at_queued_rate) {
    start_queued(ctx, base, p);
  } else if (action_class(base, r) == cs.action_state) {
    start_motion(ctx, base, p, r);
  }
  cs.queued = kNoAction;
  return r;
}

// The countdown record of player p's pending computer move.
VolleyActionRequest& countdown(uint8_t* base, uint32_t p) {
  return guest::at<VolleyActionRequest>(base, kActionRequests + sizeof(VolleyActionRequest) * p);
}

bool attack_touch(PPCContext& ctx, uint8_t* base, uint32_t p) {
  ctx.r3 = p;
  sub_8268C7A0(ctx, base);
  return guest::r32(ctx.r3) == 1;
}

}  // namespace

// Receive action of player r3: plays a receive request, and at the contact
// rolls for success, goes on with the follow-up motion and commits the touch
// (a failed roll at the neutral value, which is never an attack).
PPC_FUNC_IMPL(__imp__sub_8268C198) {
  const guest::CallsFrom calls(ctx, 0x8268C198);
  const uint32_t p = guest::r32(ctx.r3);
  take_state_request(ctx, base, p, {173, 174});
  if (!hand_contact(ctx, base, p)) return;

  ctx.r3 = p;
  sub_8268E858(ctx, base);
  const float unit = guest::load_f32(base, kUnitFloat);
  const float rate = guest::r32(ctx.r3) != 0 ? unit : guest::load_f32(base, kNeutralFloat);

  ctx.r3 = p;
  sub_8268C320(ctx, base);
  if (static_cast<int32_t>(guest::r32(ctx.r3)) < 0) {
    // Knocked back: a computer player's pending move is planned again.
    VolleyActionRequest& pending = countdown(base, p);
    if (pending.code == 2 || pending.code == 3) {
      pending.code = 1;
      pending.frames = 0;
      ctx.r3 = p;
      ctx.r4 = 0;
      sub_8267A980(ctx, base);
    }
    team_record(base, p).request = 0;
  }

  const uint32_t kind = rate == unit && attack_touch(ctx, base, p) ? kAttackKind : kReceiveKind;
  commit_touch(ctx, base, p, kind, rate);
  character(base, p).action_48 = guest::load_f32(base, kUnitFloat);
}

// Set action of player r3: plays a set request (500 also moves the player to
// its path end point), turns in the step and reach motions and commits the
// touch at the contact.
PPC_FUNC_IMPL(__imp__sub_8268C8A8) {
  const guest::CallsFrom calls(ctx, 0x8268C8A8);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  if (take_state_request(ctx, base, p, {472, 500}) == 500) {
    const VolleyMoveTarget& path = move_target(base, p);
    cs.position.x = path.contact.x.get();
    cs.position.z = path.contact.z.get();
  }

  const uint16_t m = cs.action;
  bool turn = false;
  uint32_t target = 0;
  if (m >= 504 && m <= 507) {
    turn = true;
    target = move_target(base, p).facing;
  } else if (m >= 524 && m <= 531 && player_record(base, p).may_play != 0) {
    turn = true;
    ctx.r3 = character_address(p);
    ctx.r4 = player_record_address(p) + offsetof(VolleyPlayerRecord, target);
    sub_8268E5F8(ctx, base);
    target = guest::r32(ctx.r3);
  }
  if (turn) turn_player(ctx, base, p, target & 0xFFFF, kActionTurnStep, kActionTurnDeadZone);

  if (!hand_contact(ctx, base, p)) return;
  const float unit = guest::load_f32(base, kUnitFloat);
  cs.action_48 = unit;
  const uint32_t kind = attack_touch(ctx, base, p) ? kAttackKind : kSetKind;
  commit_touch(ctx, base, p, kind, unit);
}

// r3 = 1 when player r3's touch is to be an attack: its planned contact
// point lies on the opponents' half, and it either returns a serve close to
// the net or, not too deep, wins a 7-in-10 draw.
PPC_FUNC_IMPL(__imp__sub_8268C7A0) {
  const uint32_t p = guest::r32(ctx.r3);
  const float planned_z = player_record(base, p).target.z;
  const uint32_t far = planned_z > guest::load_f32(base, kNeutralFloat) ? 1 : 0;
  if ((p & 1) == (kSideWord(base).get() ^ far)) {
    ctx.r3 = 0;
    return;
  }
  if (ball(base).contact_code == kServeKind &&
      std::fabs(character(base, p).position.z.get()) <= guest::load_f32(base, kServeReturnLimit)) {
    ctx.r3 = 1;
    return;
  }
  if (std::fabs(planned_z) > guest::load_f32(base, kAttackDepthLimit)) {
    ctx.r3 = 0;
    return;
  }
  sub_8250BD40(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) % kAttackChances < kAttackWins ? 1 : 0;
}
