// Float animation of the pool stepping minigame: the floats' bobbing and their
// reactions to landings and take-offs. Not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the pool state, r4 = the float's position record, r5 = motion code,
// r6 = 1 at a landing, 0 at a take-off: starts the float's reaction.
PPC_FUNC_IMPL(__imp__sub_82698838) { velra::game::unbuilt_routine(ctx, base, 0x82698838); }
// r3 = the pool state, r4 = the float's position record: one animation step.
PPC_FUNC_IMPL(__imp__sub_82698900) { velra::game::unbuilt_routine(ctx, base, 0x82698900); }
