// The stream layer's file copy jobs. Not translated yet: the list pass reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// One pass over the copy-job list, inside the library lock it made.
PPC_FUNC_IMPL(__imp__sub_829B6750) { velra::game::unbuilt_routine(ctx, base, 0x829B6750); }
