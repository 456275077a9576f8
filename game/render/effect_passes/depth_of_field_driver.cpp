// The depth-of-field frame driver. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82537E70) { velra::game::unbuilt_routine(ctx, base, 0x82537E70); }
