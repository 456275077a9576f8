// UI presentation parameters of the minigame screens.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Reset the UI presentation parameters.
PPC_FUNC_IMPL(__imp__sub_82460E68) { velra::game::unbuilt_routine(ctx, base, 0x82460E68); }
