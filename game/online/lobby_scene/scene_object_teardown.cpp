// Destructor of the lobby scene object. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8258A660) { unbuilt_routine(ctx, base, 0x8258A660); }
