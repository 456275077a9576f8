// The slide rider's pose. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the phase record, f1, f2 = lean and blend: the rider pose on the slide.
PPC_FUNC_IMPL(__imp__sub_826A69A8) { velra::game::unbuilt_routine(ctx, base, 0x826A69A8); }
