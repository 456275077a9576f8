// Net-tape outcome handlers and the receiver choice.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82685D90) { velra::game::unbuilt_routine(ctx, base, 0x82685D90); }
PPC_FUNC_IMPL(__imp__sub_82685DF8) { velra::game::unbuilt_routine(ctx, base, 0x82685DF8); }
PPC_FUNC_IMPL(__imp__sub_82685E60) { velra::game::unbuilt_routine(ctx, base, 0x82685E60); }
PPC_FUNC_IMPL(__imp__sub_82685FB8) { velra::game::unbuilt_routine(ctx, base, 0x82685FB8); }
PPC_FUNC_IMPL(__imp__sub_82686148) { velra::game::unbuilt_routine(ctx, base, 0x82686148); }
PPC_FUNC_IMPL(__imp__sub_826861B0) { velra::game::unbuilt_routine(ctx, base, 0x826861B0); }
