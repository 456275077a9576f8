// Text element set-up of the table games' presentation. Not translated yet:
// it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Initialises the 2D text element r3: text r4, x r6, y r7, style byte r8.
PPC_FUNC_IMPL(__imp__sub_82432818) { velra::game::unbuilt_routine(ctx, base, 0x82432818); }
