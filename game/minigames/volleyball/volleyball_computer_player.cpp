// The update of a computer-driven volleyball player.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Updates computer player r3 by match phase and action state.
PPC_FUNC_IMPL(__imp__sub_8267D318) { velra::game::unbuilt_routine(ctx, base, 0x8267D318); }
