// The slide's course surface point. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = destination vector, r4 = the course grid, f1 = x, f2 = s: the surface point.
PPC_FUNC_IMPL(__imp__sub_826A9FE8) { velra::game::unbuilt_routine(ctx, base, 0x826A9FE8); }
