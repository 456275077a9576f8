// The close view's sparkle trail.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerSeat: steps the trail.
PPC_FUNC_IMPL(__imp__sub_8246E418) { velra::game::unbuilt_routine(ctx, base, 0x8246E418); }
