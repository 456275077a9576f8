// Routines of this subsystem that are built elsewhere; each reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Sets up the vertex streams of a double-buffered instance matrix list: r3 =
// list, r4 = draw object, r5 = arena, r6 = r7 = r8 = 0.
PPC_FUNC_IMPL(__imp__sub_825AB868) { unbuilt_routine(ctx, base, 0x825AB868); }
