// Routines of the water-slide location that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F6760) { velra::game::unbuilt_routine(ctx, base, 0x825F6760); }
PPC_FUNC_IMPL(__imp__sub_825F83D0) { velra::game::unbuilt_routine(ctx, base, 0x825F83D0); }
