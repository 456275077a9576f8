// The roulette's presentation steps. Not translated yet: the dispatcher
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = step number: runs that step of the table.
PPC_FUNC_IMPL(__imp__sub_8244EEF8) { velra::game::unbuilt_routine(ctx, base, 0x8244EEF8); }
