// Routines the grid sheets call whose owners are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Cache write-back of the graphics runtime: r3 = start, r4 = end address.
PPC_FUNC_IMPL(__imp__sub_82706998) { velra::game::unbuilt_routine(ctx, base, 0x82706998); }
