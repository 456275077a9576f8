// The movie library's scaled division. Not built yet: it reports its call
// and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// r3 * r4 / r5 with a 64-bit intermediate.
PPC_FUNC_IMPL(__imp__sub_829C1FE8) { unbuilt_routine_result(ctx, base, 0x829C1FE8, 0); }
