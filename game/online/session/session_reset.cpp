// The session layer's reset of its session block. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8251F280) { velra::game::unbuilt_routine(ctx, base, 0x8251F280); }
