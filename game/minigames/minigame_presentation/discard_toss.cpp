// The toss of a seat's discarded cards onto the pile, in the seat view and
// the close view.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat, r4 = table slot: the seat view's toss.
PPC_FUNC_IMPL(__imp__sub_82466B58) { velra::game::unbuilt_routine(ctx, base, 0x82466B58); }
// r3 = PokerSeat: the close view's toss.
PPC_FUNC_IMPL(__imp__sub_82465F30) { velra::game::unbuilt_routine(ctx, base, 0x82465F30); }
