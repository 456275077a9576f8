// The search for the best reachable point of a predicted flight.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82677598) { velra::game::unbuilt_routine(ctx, base, 0x82677598); }
PPC_FUNC_IMPL(__imp__sub_826777C0) { velra::game::unbuilt_routine(ctx, base, 0x826777C0); }
PPC_FUNC_IMPL(__imp__sub_82677B38) { velra::game::unbuilt_routine(ctx, base, 0x82677B38); }
