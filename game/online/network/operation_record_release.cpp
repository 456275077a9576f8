// Release of the online operation record. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8252B738) { unbuilt_routine(ctx, base, 0x8252B738); }
