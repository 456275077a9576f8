// The ball-body contact test and the hit reaction motion. Not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826902C0) { velra::game::unbuilt_routine(ctx, base, 0x826902C0); }
PPC_FUNC_IMPL(__imp__sub_82690438) { velra::game::unbuilt_routine(ctx, base, 0x82690438); }
PPC_FUNC_IMPL(__imp__sub_826906B0) { velra::game::unbuilt_routine(ctx, base, 0x826906B0); }
