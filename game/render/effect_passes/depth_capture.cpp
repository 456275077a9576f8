// Depth-of-field resources and the depth capture. Not translated yet: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82536158) { velra::game::unbuilt_routine(ctx, base, 0x82536158); }
