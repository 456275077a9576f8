// Time codes as clock ticks and the time records built from them. Not built
// yet: each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Converts the time code r3 into ticks (into r4) and ticks per second (r5).
PPC_FUNC_IMPL(__imp__sub_829C57B8) { unbuilt_routine(ctx, base, 0x829C57B8); }
// Initialises the time record r3 with the tick value r4.
PPC_FUNC_IMPL(__imp__sub_829C6280) { unbuilt_routine(ctx, base, 0x829C6280); }
