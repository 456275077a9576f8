// Overlay frame blur. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8253EE10) { velra::game::unbuilt_routine(ctx, base, 0x8253EE10); }
