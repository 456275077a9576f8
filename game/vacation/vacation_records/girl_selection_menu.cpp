// The menu logic of the girl-selection screen: it reads the player's input
// on the girl list and calls the selection step when a row is accepted. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = ScreenManager, r4 = parameter record, r5 = input block.
PPC_FUNC_IMPL(__imp__sub_826D1800) { velra::game::unbuilt_routine(ctx, base, 0x826D1800); }
