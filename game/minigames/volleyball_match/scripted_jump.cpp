// The scripted jump of a volleyball player to a point. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268E1D0) { velra::game::unbuilt_routine(ctx, base, 0x8268E1D0); }
PPC_FUNC_IMPL(__imp__sub_8268E290) { velra::game::unbuilt_routine(ctx, base, 0x8268E290); }
