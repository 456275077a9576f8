// Routines of the location scene classes that the prop draws call and that
// are not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Class C's rig part draw (r3 = the rig record, r4 = view).
PPC_FUNC_IMPL(__imp__sub_825D5048) { unbuilt_routine(ctx, base, 0x825D5048); }
