// The streaming library's stream handles. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The stream-handle service step (under the global lock).
PPC_FUNC_IMPL(__imp__sub_829AF168) { velra::game::unbuilt_routine(ctx, base, 0x829AF168); }
