// The seat's item pile and the throws of items onto it.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = seat: draws the pile at rest.
PPC_FUNC_IMPL(__imp__sub_8246D8D0) { velra::game::unbuilt_routine(ctx, base, 0x8246D8D0); }
// r3 = PokerSeat, r4 = seat, r5 = 0 (bet) or 1 (ante): steps a throw.
PPC_FUNC_IMPL(__imp__sub_8246D9B8) { velra::game::unbuilt_routine(ctx, base, 0x8246D9B8); }
