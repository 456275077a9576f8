// Vacation profile services called by the game flow.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826CE878) { velra::game::unbuilt_routine(ctx, base, 0x826CE878); }
