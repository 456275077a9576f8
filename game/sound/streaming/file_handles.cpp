// The file handles' service. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// File service pass: the step of every file handle in use, under the global
// lock (phase 5 of the I/O tick).
PPC_FUNC_IMPL(__imp__sub_829A6B90) { velra::game::unbuilt_routine(ctx, base, 0x829A6B90); }
