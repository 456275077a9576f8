// The video decoder's time source and timing statistics. Not built yet: each
// reports its call and does nothing; the time and the tick rate answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Ticks per second (64-bit).
PPC_FUNC_IMPL(__imp__sub_829D3570) { unbuilt_routine_result(ctx, base, 0x829D3570, 0); }
