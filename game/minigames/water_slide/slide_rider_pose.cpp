// The slide rider's lean pose and course frame. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the phase record, f1 = steer, f2 = stick y.
PPC_FUNC_IMPL(__imp__sub_826A69A8) { velra::game::unbuilt_routine(ctx, base, 0x826A69A8); }
