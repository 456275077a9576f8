// The vacation scripts' wait step. Not translated yet: it reports its call
// and returns at once without waiting.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = frames to wait: the running script waits, then the vacation step runs.
PPC_FUNC_IMPL(__imp__sub_826CC548) { velra::game::unbuilt_routine(ctx, base, 0x826CC548); }
