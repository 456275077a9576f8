// Volume of a movie player of the streaming library. Not translated yet: it
// reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Player r3, volume r4 (signed, in the player's units).
PPC_FUNC_IMPL(__imp__sub_829BDC50) { velra::game::unbuilt_routine(ctx, base, 0x829BDC50); }
