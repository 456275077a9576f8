// The close view's card row.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat: steps the row.
PPC_FUNC_IMPL(__imp__sub_82468CA0) { velra::game::unbuilt_routine(ctx, base, 0x82468CA0); }
