// The close-view card flight's path point. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// v1 = start, v2 = end, f1 = time: answers the path point in v1.
PPC_FUNC_IMPL(__imp__sub_8246EE38) { velra::game::unbuilt_routine(ctx, base, 0x8246EE38); }
