// Craft transforms and placement. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Craft step with placement of racer r3.
PPC_FUNC_IMPL(__imp__sub_82638B50) { velra::game::unbuilt_routine(ctx, base, 0x82638B50); }
