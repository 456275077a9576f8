// The play clock of a decoder instance and the scaled division its timing
// code shares. Not built yet: each reports its call; the clock read leaves
// its two words and answers 0, the division answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Play clock of the instance r3 into the words r4 (ticks) and r5 (rate).
PPC_FUNC_IMPL(__imp__sub_829C68C0) { unbuilt_routine_result(ctx, base, 0x829C68C0, 0); }
