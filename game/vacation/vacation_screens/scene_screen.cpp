// The girl choice screen's per-frame step. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Per-frame step of the girl choice screen for the block r3.
PPC_FUNC_IMPL(__imp__sub_826EF868) { unbuilt_routine(ctx, base, 0x826EF868); }
