// The ball flight of the volleyball match: bounce spin and the replayed ball frame.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82686A30) { velra::game::unbuilt_routine(ctx, base, 0x82686A30); }
PPC_FUNC_IMPL(__imp__sub_826871B8) { velra::game::unbuilt_routine(ctx, base, 0x826871B8); }
