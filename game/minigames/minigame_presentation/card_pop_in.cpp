// The pop-in of a card of the card table's seat view.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = table slot, r5 = card: steps the card's pop-in.
PPC_FUNC_IMPL(__imp__sub_82465528) { velra::game::unbuilt_routine(ctx, base, 0x82465528); }
