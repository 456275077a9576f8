// The ball contact geometry of the volleyball match: hitting points and the contact history.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826862B8) { velra::game::unbuilt_routine(ctx, base, 0x826862B8); }
PPC_FUNC_IMPL(__imp__sub_82686648) { velra::game::unbuilt_routine(ctx, base, 0x82686648); }
PPC_FUNC_IMPL(__imp__sub_82686780) { velra::game::unbuilt_routine(ctx, base, 0x82686780); }
PPC_FUNC_IMPL(__imp__sub_826868D8) { velra::game::unbuilt_routine(ctx, base, 0x826868D8); }
