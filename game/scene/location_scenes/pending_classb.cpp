// Routines the scene class methods here call that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825D5350) { velra::game::unbuilt_routine(ctx, base, 0x825D5350); }
PPC_FUNC_IMPL(__imp__sub_825D5E40) { velra::game::unbuilt_routine(ctx, base, 0x825D5E40); }
PPC_FUNC_IMPL(__imp__sub_825D8798) { velra::game::unbuilt_routine(ctx, base, 0x825D8798); }
