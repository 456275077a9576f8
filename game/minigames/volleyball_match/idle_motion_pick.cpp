// The idle and serve-ready motion picks. Not translated yet: each routine reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826923A0) { velra::game::unbuilt_routine(ctx, base, 0x826923A0); }
PPC_FUNC_IMPL(__imp__sub_82692BD8) { velra::game::unbuilt_routine(ctx, base, 0x82692BD8); }
