// Constructors of the network layer's global objects. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825262A0) { unbuilt_routine(ctx, base, 0x825262A0); }
PPC_FUNC_IMPL(__imp__sub_825272E0) { unbuilt_routine(ctx, base, 0x825272E0); }
