// The action dispatcher of a volleyball player in the serve, rally and point
// phases: once per frame it runs the routine of the player's action state and
// the scripted-jump step, keeps the ball-action-pending flag of the player
// record in line with the action state, and advances the action's clock.
#include <iterator>

#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

using Routine = void (*)(PPCContext&, uint8_t*);

// The routine of action states 0 to 7; state 6 and states past 7 have none.
constexpr Routine kStateRoutines[] = {
    sub_8268BEE8,  // free
    sub_8268B890,  // serve
    sub_8268C198,  // receive
    sub_8268C8A8,  // set
    sub_8268CAB0,  // spike jump
    sub_8268D258,  // block
    nullptr,       // none
    sub_8268D840,  // turn
};

constexpr uint8_t kContactPassed = 2;

// The states whose actions play the ball: serve, receive, set and spike.
bool plays_ball(uint8_t state) { return state >= 1 && state <= 4; }

}  // namespace

// Player r3's frame in action: a set reset byte first drops the player to
// state 0 with action 0, and a played-out action chains to its follower
// before the state's routine runs. Entering a ball-playing state raises the
// pending flag, any other state change lowers it, and it also drops once the
// contact window of an action with a contact has passed.
PPC_FUNC_IMPL(__imp__sub_8268B6D8) {
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  cs.motion_started = 0;
  if (cs.approach_block != 0) {
    cs.action_state = 0;
    cs.action = 0;
  }
  if (cs.wait_done == 1) {
    ctx.r3 = p;
    sub_8268DA38(ctx, base);
  }
  const uint8_t state = cs.action_state;
  if (state < std::size(kStateRoutines) && kStateRoutines[state] != nullptr) {
    ctx.r3 = p;
    kStateRoutines[state](ctx, base);
  }
  ctx.r3 = p;
  sub_8268E290(ctx, base);

  const uint8_t now = cs.action_state;
  const uint8_t before = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p).action_state;
  VolleyPlayerRecord& record = player_record(base, p);
  if (now != before) {
    record.may_play = plays_ball(now) ? 1 : 0;
  } else if (cs.action != kNoAction && action_timing(base, cs.action).contact_mark != 0 &&
             cs.leave_to == kContactPassed) {
    record.may_play = 0;
  }
  cs.played = cs.played.get() + kFrameStep(base).get();
}
