// The kernel side's publication of its block-decoder table. Not built yet:
// it reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stores the block-decoder table's address in 0x83DEE4C4.
PPC_FUNC_IMPL(__imp__sub_829EB9B0) { velra::game::unbuilt_routine(ctx, base, 0x829EB9B0); }
