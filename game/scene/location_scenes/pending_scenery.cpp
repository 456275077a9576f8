// Routines of the location scene classes that other parts of this group
// build; they stand here until their own bodies arrive.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825EB6C8) { velra::game::unbuilt_routine(ctx, base, 0x825EB6C8); }
PPC_FUNC_IMPL(__imp__sub_825F1298) { velra::game::unbuilt_routine(ctx, base, 0x825F1298); }
