// The roulette's seat panels. Not translated yet: the refresh after a seat
// change reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = seat panel block; no result.
PPC_FUNC_IMPL(__imp__sub_8244F0F8) { velra::game::unbuilt_routine(ctx, base, 0x8244F0F8); }
