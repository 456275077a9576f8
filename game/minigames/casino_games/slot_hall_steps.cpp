// The slot hall's steps: the call of a step routine through the hall's step
// table, the hall reset, and the spin steps around the reel animation (spin
// start, spin end with its prize, the payout wait).
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kStepTable = 0x82289CD4;

}  // namespace

// Step call, r3 = step number: runs the step table's routine for it on the
// hall and answers its r3.
PPC_FUNC_IMPL(__imp__sub_82456AB0) {
  const uint32_t routine = load_u32(base, kStepTable + 4 * r32(ctx.r3));
  ctx.r3 = cg::kSlotHall;
  guest::call_indirect(ctx, base, routine);
}

// Hall reset: every step of the step list freed, the dialogue window closed
// and the play state's presentation bytes back at rest (the same bytes the
// roulette rests: all 0 but +0x21 and +0x22, which are 1). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82455268) {
  cg::roulette::free_step_slots(base);
  cg::close_slot_dialogue(ctx, base);
  cg::roulette::reset_round_bytes(base);
  ctx.r3 = 1;
}
