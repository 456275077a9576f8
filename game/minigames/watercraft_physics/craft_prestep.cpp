// The once-per-frame craft pre-step pass of the physics worker. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The pre-step pass over the four crafts.
PPC_FUNC_IMPL(__imp__sub_826329B0) { velra::game::unbuilt_routine(ctx, base, 0x826329B0); }
