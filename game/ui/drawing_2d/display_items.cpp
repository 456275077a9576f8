// Display items handed to the global 2D draw list. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the 2D display item r3 (r4 = mode).
PPC_FUNC_IMPL(__imp__sub_824DF368) { velra::game::unbuilt_routine(ctx, base, 0x824DF368); }
// Submits the display element r3 to the global 2D draw list.
PPC_FUNC_IMPL(__imp__sub_824DF090) { velra::game::unbuilt_routine(ctx, base, 0x824DF090); }
