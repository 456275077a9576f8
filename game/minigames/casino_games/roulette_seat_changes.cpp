// The roulette's seat changes. Not translated yet: the place record
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = result record, r4 = the player, r5..r7 = the seats' girls: the four place bytes.
PPC_FUNC_IMPL(__imp__sub_8244ED18) { velra::game::unbuilt_routine(ctx, base, 0x8244ED18); }
