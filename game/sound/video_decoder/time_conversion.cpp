// The video decoder's scaled time conversion. Not built yet: it reports its
// call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// r3 x r4 / r5 with a 64-bit intermediate (a time in 90 kHz units to another
// unit).
PPC_FUNC_IMPL(__imp__sub_829D8D60) { unbuilt_routine_result(ctx, base, 0x829D8D60, 0); }
