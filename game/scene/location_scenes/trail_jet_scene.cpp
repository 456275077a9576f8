// The location scene that shows the trail particle jet: its per-frame
// step. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-frame step: one advance of the jet in the scenes that show it.
PPC_FUNC_IMPL(__imp__sub_82612850) { unbuilt_routine(ctx, base, 0x82612850); }
