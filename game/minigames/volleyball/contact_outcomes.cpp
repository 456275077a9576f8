// Contact outcome choice and receiver aiming.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82682948) { velra::game::unbuilt_routine(ctx, base, 0x82682948); }
PPC_FUNC_IMPL(__imp__sub_82682B00) { velra::game::unbuilt_routine(ctx, base, 0x82682B00); }
PPC_FUNC_IMPL(__imp__sub_82682F60) { velra::game::unbuilt_routine(ctx, base, 0x82682F60); }
