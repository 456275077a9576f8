// The four place girls of the roulette's result record.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = result record, r4 = the player's girl, r5..r7 = the seat girls.
PPC_FUNC_IMPL(__imp__sub_8244ED18) { velra::game::unbuilt_routine(ctx, base, 0x8244ED18); }
