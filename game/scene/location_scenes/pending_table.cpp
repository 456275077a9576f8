// Routines of the multi-mode scene that another share of this work builds;
// until then each one reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Swing entries of the line-up: one step per call.
PPC_FUNC_IMPL(__imp__sub_825FE930) { unbuilt_routine(ctx, base, 0x825FE930); }
