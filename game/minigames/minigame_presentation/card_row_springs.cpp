// The seat view's card row with its landing springs.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = seat: steps the row.
PPC_FUNC_IMPL(__imp__sub_8246C930) { velra::game::unbuilt_routine(ctx, base, 0x8246C930); }
