// The decoder core's statistics the video component reads. Not built yet: it
// reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Two statistics words of the core r3 into r4 and r5.
PPC_FUNC_IMPL(__imp__sub_829D60B8) { unbuilt_routine(ctx, base, 0x829D60B8); }
