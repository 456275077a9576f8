// The vacation scripts' frame wait. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = frames: the running script waits that many frames.
PPC_FUNC_IMPL(__imp__sub_826CC548) { velra::game::unbuilt_routine(ctx, base, 0x826CC548); }
