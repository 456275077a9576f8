// Error records of the video decoder instances and parser handles (12 bytes:
// callback, user word, last code). Not built yet: each reports its call and
// writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clears the three words of the record r3.
PPC_FUNC_IMPL(__imp__sub_829D98F0) { velra::game::unbuilt_routine(ctx, base, 0x829D98F0); }
// Record r3: callback := r4, user word := r5.
PPC_FUNC_IMPL(__imp__sub_829D9908) { velra::game::unbuilt_routine(ctx, base, 0x829D9908); }
// Record r3 is told the code r4: kept as its last code and, when not 0,
// passed to its callback.
PPC_FUNC_IMPL(__imp__sub_829D97F8) { velra::game::unbuilt_routine(ctx, base, 0x829D97F8); }
