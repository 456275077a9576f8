// Layered object passes. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8253C5A8) { velra::game::unbuilt_routine(ctx, base, 0x8253C5A8); }
