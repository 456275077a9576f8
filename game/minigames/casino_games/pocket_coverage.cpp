// The roulette's pocket coverage lists. Not translated yet: the build
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RouletteRecord: builds the pocket lists and the spots' payout multipliers.
PPC_FUNC_IMPL(__imp__sub_8244BF60) { velra::game::unbuilt_routine(ctx, base, 0x8244BF60); }
