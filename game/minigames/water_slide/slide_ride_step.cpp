// The slide's ride step. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the phase record: one simulation step of the ride (phase 3).
PPC_FUNC_IMPL(__imp__sub_826A4E00) { velra::game::unbuilt_routine(ctx, base, 0x826A4E00); }
