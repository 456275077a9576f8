// Routines the line-object scene calls that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82622330) { velra::game::unbuilt_routine(ctx, base, 0x82622330); }
