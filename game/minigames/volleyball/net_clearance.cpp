// Net clearance queries and the receiving-point reach time.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82685910) { velra::game::unbuilt_routine(ctx, base, 0x82685910); }
PPC_FUNC_IMPL(__imp__sub_82685990) { velra::game::unbuilt_routine(ctx, base, 0x82685990); }
PPC_FUNC_IMPL(__imp__sub_82685B60) { velra::game::unbuilt_routine(ctx, base, 0x82685B60); }
PPC_FUNC_IMPL(__imp__sub_82685BE0) { velra::game::unbuilt_routine(ctx, base, 0x82685BE0); }
PPC_FUNC_IMPL(__imp__sub_82686078) { velra::game::unbuilt_routine(ctx, base, 0x82686078); }
