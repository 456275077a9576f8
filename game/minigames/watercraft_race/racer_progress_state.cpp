// The racer progress state step. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RacerProgress, r4 = RaceStatusBlock.
PPC_FUNC_IMPL(__imp__sub_826456A8) { velra::game::unbuilt_routine(ctx, base, 0x826456A8); }
