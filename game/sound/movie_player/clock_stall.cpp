// The clock stall test of a decoder instance. Not built yet: it reports its
// call and answers 0 (no stall).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// 1 when the presentation clock sample of the instance r3 has not changed for
// more seconds than option 51 allows.
PPC_FUNC_IMPL(__imp__sub_829C54A0) { unbuilt_routine_result(ctx, base, 0x829C54A0, 0); }
