// The three wave kernels of a surface step (r3 = the surface record). Not
// translated yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Strip reset.
PPC_FUNC_IMPL(__imp__sub_82657020) { velra::game::unbuilt_routine(ctx, base, 0x82657020); }

// Lattice step.
PPC_FUNC_IMPL(__imp__sub_826572A0) { velra::game::unbuilt_routine(ctx, base, 0x826572A0); }

// Small-value guard.
PPC_FUNC_IMPL(__imp__sub_82657B60) { velra::game::unbuilt_routine(ctx, base, 0x82657B60); }
