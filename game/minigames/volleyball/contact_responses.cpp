// Contact responses with net clearance.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82682610) { velra::game::unbuilt_routine(ctx, base, 0x82682610); }
PPC_FUNC_IMPL(__imp__sub_82682750) { velra::game::unbuilt_routine(ctx, base, 0x82682750); }
PPC_FUNC_IMPL(__imp__sub_82682D78) { velra::game::unbuilt_routine(ctx, base, 0x82682D78); }
