// The window manager's filled rectangle draw. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Filled rectangle: r4 = {x, y, width, height}, r5 = style byte, r6 = colour,
// f1/f2 = fades.
PPC_FUNC_IMPL(__imp__sub_824D0C58) { velra::game::unbuilt_routine(ctx, base, 0x824D0C58); }
