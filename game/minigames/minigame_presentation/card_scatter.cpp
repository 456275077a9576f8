// The scatter of a seat's cards.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = table slot: the seat view's scatter.
PPC_FUNC_IMPL(__imp__sub_824679C8) { velra::game::unbuilt_routine(ctx, base, 0x824679C8); }
// r3 = PokerSeat: the close view's scatter.
PPC_FUNC_IMPL(__imp__sub_824670B8) { velra::game::unbuilt_routine(ctx, base, 0x824670B8); }
