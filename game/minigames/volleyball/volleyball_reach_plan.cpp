// The reach plan step of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Chooses player r3's reach action and starts its countdowns.
PPC_FUNC_IMPL(__imp__sub_82678310) { velra::game::unbuilt_routine(ctx, base, 0x82678310); }
PPC_FUNC_IMPL(__imp__sub_82677FE0) { velra::game::unbuilt_routine(ctx, base, 0x82677FE0); }
PPC_FUNC_IMPL(__imp__sub_82678110) { velra::game::unbuilt_routine(ctx, base, 0x82678110); }
