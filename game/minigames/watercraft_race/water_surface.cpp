// The watercraft race's water surface. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Water surface pre-pass of the render-pass dispatcher (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_8265A560) { velra::game::unbuilt_routine(ctx, base, 0x8265A560); }
