// Small records and counters of the video component's input. Not built yet:
// each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Writes the empty time-stamp record {0, 0, 0, -1, 0, -1} to r3.
PPC_FUNC_IMPL(__imp__sub_829C76F0) { unbuilt_routine(ctx, base, 0x829C76F0); }
// Counts r4 consumed bytes of the input of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C7648) { unbuilt_routine(ctx, base, 0x829C7648); }
