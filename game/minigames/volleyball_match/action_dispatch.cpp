// The player action dispatcher. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268B6D8) { velra::game::unbuilt_routine(ctx, base, 0x8268B6D8); }
