// The decision whether a picture is due. Not built yet: it reports its call
// and answers 0 (not yet).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// 1 when the picture at time r4 / r5 is due on the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C6A58) { unbuilt_routine_result(ctx, base, 0x829C6A58, 0); }
