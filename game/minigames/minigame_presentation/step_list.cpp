// The presentation step list of the minigames. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Runs each listed step of the step list r3 once through its callback.
PPC_FUNC_IMPL(__imp__sub_8246F990) { velra::game::unbuilt_routine(ctx, base, 0x8246F990); }
