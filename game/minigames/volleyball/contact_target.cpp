// The contact target point and time of a requested action.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267A8B8) { velra::game::unbuilt_routine(ctx, base, 0x8267A8B8); }
PPC_FUNC_IMPL(__imp__sub_8267A980) { velra::game::unbuilt_routine(ctx, base, 0x8267A980); }
