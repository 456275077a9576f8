// The progress counters of a decoder instance and their callbacks. Not built
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Progress A of the instance r3: adds r4, then callback A with r5.
PPC_FUNC_IMPL(__imp__sub_829C2BC8) { unbuilt_routine(ctx, base, 0x829C2BC8); }
// Progress B of the instance r3: adds r4, then callback B with r5.
PPC_FUNC_IMPL(__imp__sub_829C2C00) { unbuilt_routine(ctx, base, 0x829C2C00); }
