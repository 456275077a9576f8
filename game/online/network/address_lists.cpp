// The network layer's short address lists (three pointers to peer address
// words and a count). Not translated yet: the routine reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Empties the address list r3.
PPC_FUNC_IMPL(__imp__sub_82523508) { velra::game::unbuilt_routine(ctx, base, 0x82523508); }
