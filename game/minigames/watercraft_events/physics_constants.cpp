// The race physics constants, filled once per race.
// Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Fills the physics constants block at 0x834F0D90.
PPC_FUNC_IMPL(__imp__sub_82651000) { velra::game::unbuilt_routine(ctx, base, 0x82651000); }
