// The pad control of a person-driven volleyball player.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Drives player r3 from its pad.
PPC_FUNC_IMPL(__imp__sub_8267FE18) { velra::game::unbuilt_routine(ctx, base, 0x8267FE18); }
