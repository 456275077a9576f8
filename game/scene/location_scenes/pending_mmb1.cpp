// Table-game routines of the multi-mode scene built elsewhere: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Sub-state 1 view track step: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_826016C8) { velra::game::unbuilt_routine(ctx, base, 0x826016C8); }

// ---- Sub-state 4 line-up step: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825FFD78) { velra::game::unbuilt_routine(ctx, base, 0x825FFD78); }
