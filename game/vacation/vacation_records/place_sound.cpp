// The end of the place's sound when a vacation screen is left. Not
// translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stops the voices of the sound the place byte selects (release 15).
PPC_FUNC_IMPL(__imp__sub_826E5238) { velra::game::unbuilt_routine(ctx, base, 0x826E5238); }
