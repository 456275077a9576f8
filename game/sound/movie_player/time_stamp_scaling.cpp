// The next-I-picture deadline of the instance's timing block. Not built yet:
// it reports its call and answers 0x7FFFFFFF (no deadline known).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Next deadline of the I-picture statistics of the timing block r3 after the
// time r4.
PPC_FUNC_IMPL(__imp__sub_829C5358) { unbuilt_routine_result(ctx, base, 0x829C5358, 0x7FFFFFFF); }
