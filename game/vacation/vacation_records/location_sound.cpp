// The location sound of the vacation screens. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the sound event of the current location.
PPC_FUNC_IMPL(__imp__sub_826E5238) { velra::game::unbuilt_routine(ctx, base, 0x826E5238); }
