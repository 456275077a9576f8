// The free action of a volleyball player (action state 0: not playing the
// ball). It plays the motion the player was asked for, with a few requests
// that also place the player, and while a motion of the two step classes
// plays it keeps the body turning toward the facing the situation asks for.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_action_calls.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint16_t kLastStandMotion = 57;  // a stand request does not cut in above it
constexpr uint16_t kRunStance = 58;

void take_request(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  const uint16_t r = cs.queued;
  switch (r) {
    case 497:
    case 500: {
      start_queued(ctx, base, p);
      const VolleyMoveTarget& path = move_target(base, p);
      cs.position.x = path.contact.x.get();
      cs.position.z = path.contact.z.get();
      break;
    }
    case 173:
    case 174:
    case 472: start_queued(ctx, base, p); break;
    case kRunStance:
      if (cs.action != kRunStance) start_motion(ctx, base, p, r);
      break;
    case 0:
    case 2:
      if (cs.action <= kLastStandMotion && cs.action != r) start_motion(ctx, base, p, r);
      break;
    case 537: {
      start_motion(ctx, base, p, r);
      const VolleyBallState& b = ball(base);
      cs.position.x = b.plan_contact.x.get();
      cs.position.z = b.plan_contact.z.get();
      break;
    }
    default: start_motion(ctx, base, p, r); break;
  }
  cs.queued = kNoAction;
  cs.jump_allowed = 0;
}

}  // namespace

// Free action of player r3: the request (+66) becomes the motion, then a
// player in a step motion (class 1 or 2) turns toward its desired facing.
PPC_FUNC_IMPL(__imp__sub_8268BEE8) {
  const guest::CallsFrom calls(ctx, 0x8268BEE8);
  const uint32_t p = guest::r32(ctx.r3);
  if (character(base, p).queued != kNoAction) take_request(ctx, base, p);

  ctx.r3 = character(base, p).action;
  sub_8267C508(ctx, base);
  const uint32_t step_class = guest::r32(ctx.r3);
  if (step_class != 1 && step_class != 2) return;
  const uint32_t facing = desired_facing_of(ctx, base, p);
  turn_player(ctx, base, p, facing, kActionTurnStep, kActionTurnDeadZone);
}
