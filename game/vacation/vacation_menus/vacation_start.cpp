// Vacation mode start-up helpers.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B90E0) { velra::game::unbuilt_routine(ctx, base, 0x826B90E0); }
