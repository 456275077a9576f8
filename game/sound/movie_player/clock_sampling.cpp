// The last clock sample of a decoder instance. Not built yet: it reports its
// call and leaves the two words.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Last sample of the instance r3 into the words r4 (time) and r5 (rate).
PPC_FUNC_IMPL(__imp__sub_829C5620) { unbuilt_routine(ctx, base, 0x829C5620); }
