// Routines the scene class methods here call that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825D80B8) { velra::game::unbuilt_routine(ctx, base, 0x825D80B8); }
