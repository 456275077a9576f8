// The sound of the current place. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Ends the place sound: its voices stop with release parameter 15.
PPC_FUNC_IMPL(__imp__sub_826E5238) { velra::game::unbuilt_routine(ctx, base, 0x826E5238); }
