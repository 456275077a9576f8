// The presentation clock of a decoder instance as the video component reads
// it. Not built yet: it reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Last clock sample of the instance r3: time into r4, rate into r5.
PPC_FUNC_IMPL(__imp__sub_829C5620) { unbuilt_routine(ctx, base, 0x829C5620); }
