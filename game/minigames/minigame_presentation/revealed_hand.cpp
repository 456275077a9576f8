// An opponent's revealed hand drawn face on to the camera in the seat view.
// Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the seat's PokerSeat, r4 = its table slot.
PPC_FUNC_IMPL(__imp__sub_82463EB8) { velra::game::unbuilt_routine(ctx, base, 0x82463EB8); }
