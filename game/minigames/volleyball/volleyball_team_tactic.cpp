// The team tactic plan of a volleyball team.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Watches and builds team r3's tactic plan.
PPC_FUNC_IMPL(__imp__sub_8267CF60) { velra::game::unbuilt_routine(ctx, base, 0x8267CF60); }
// Runs the tactic leg r4 for player r3; non-zero while it goes on.
PPC_FUNC_IMPL(__imp__sub_8267CDE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8267CDE8, 0);
}
