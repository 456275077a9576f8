// The stream layer's service step of one stream handle. Not translated yet:
// it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = handle: the step of its state, under the global lock.
PPC_FUNC_IMPL(__imp__sub_829B8598) { velra::game::unbuilt_routine(ctx, base, 0x829B8598); }
