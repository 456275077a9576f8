// Block decode jobs of the format records. Not translated yet: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the decode job r3 to idle.
PPC_FUNC_IMPL(__imp__sub_829B9F88) { velra::game::unbuilt_routine(ctx, base, 0x829B9F88); }
