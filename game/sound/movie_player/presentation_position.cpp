// The checked presentation position of a decoder instance. Not built yet:
// it reports its call, leaves the two words and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Position of the instance r3 as the fraction of the words r4 / r5.
PPC_FUNC_IMPL(__imp__sub_829C6AF0) { unbuilt_routine_result(ctx, base, 0x829C6AF0, 0); }
