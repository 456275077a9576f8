// The container library's error reports that lie with the location scenes: a
// bad container index and the container length error. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825CC370) { unbuilt_routine(ctx, base, 0x825CC370); }
PPC_FUNC_IMPL(__imp__sub_825CCCD8) { unbuilt_routine(ctx, base, 0x825CCCD8); }
