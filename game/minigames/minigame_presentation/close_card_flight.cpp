// The close view's card flight along its arc path.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = table slot, r5 = card: steps the card's flight.
PPC_FUNC_IMPL(__imp__sub_82464AE8) { velra::game::unbuilt_routine(ctx, base, 0x82464AE8); }
