// The lobby menu flag block at 0x8349E1D4: one state byte per character slot,
// set as characters come and go.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// State byte of a slot: r3 = the block, r4 = the slot, r5 = the new state
// byte. Not built yet.
PPC_FUNC_IMPL(__imp__sub_8258B808) { velra::game::unbuilt_routine(ctx, base, 0x8258B808); }
