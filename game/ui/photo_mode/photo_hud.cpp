// The photo mode's heads-up display. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the photo HUD of the overlay record r3.
PPC_FUNC_IMPL(__imp__sub_824F51E8) { velra::game::unbuilt_routine(ctx, base, 0x824F51E8); }
