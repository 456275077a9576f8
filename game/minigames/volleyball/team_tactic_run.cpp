// The team tactic plan: second leg and plan queries.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Runs the tactic leg r4 for player r3; non-zero while it goes on.
PPC_FUNC_IMPL(__imp__sub_8267CDE8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8267CDE8, 0);
}
PPC_FUNC_IMPL(__imp__sub_8267D148) { velra::game::unbuilt_routine(ctx, base, 0x8267D148); }
PPC_FUNC_IMPL(__imp__sub_8267D1C8) { velra::game::unbuilt_routine(ctx, base, 0x8267D1C8); }
PPC_FUNC_IMPL(__imp__sub_8267D2A8) { velra::game::unbuilt_routine(ctx, base, 0x8267D2A8); }
