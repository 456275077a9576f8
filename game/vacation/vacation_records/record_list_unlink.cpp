// Unlinking of a vacation record's node list. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_826C4320) { unbuilt_routine(ctx, base, 0x826C4320); }
