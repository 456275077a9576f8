// The slide's failure drop. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the phase record: one step of the failed rider's tumble.
PPC_FUNC_IMPL(__imp__sub_826A3550) { velra::game::unbuilt_routine(ctx, base, 0x826A3550); }
