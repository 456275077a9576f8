// The choice of the next pictures to hand out. Not built yet: it reports its
// call and leaves both words.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Next two pictures in display order of the instance r3 into the words r4, r5.
PPC_FUNC_IMPL(__imp__sub_829C4520) { unbuilt_routine(ctx, base, 0x829C4520); }
