// The insurance and even-money phase.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82433740) { velra::game::unbuilt_routine(ctx, base, 0x82433740); }
