// The roulette's computer seats. Not translated yet: the reset reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RouletteRecord: resets the three seats.
PPC_FUNC_IMPL(__imp__sub_8244CA20) { velra::game::unbuilt_routine(ctx, base, 0x8244CA20); }
