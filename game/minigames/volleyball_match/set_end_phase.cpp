// The set end phase and the result sequences of a match. Not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82688F78) { velra::game::unbuilt_routine(ctx, base, 0x82688F78); }
PPC_FUNC_IMPL(__imp__sub_826890F0) { velra::game::unbuilt_routine(ctx, base, 0x826890F0); }
PPC_FUNC_IMPL(__imp__sub_82689298) { velra::game::unbuilt_routine(ctx, base, 0x82689298); }
PPC_FUNC_IMPL(__imp__sub_82689370) { velra::game::unbuilt_routine(ctx, base, 0x82689370); }
PPC_FUNC_IMPL(__imp__sub_82689568) { velra::game::unbuilt_routine(ctx, base, 0x82689568); }
PPC_FUNC_IMPL(__imp__sub_82689618) { velra::game::unbuilt_routine(ctx, base, 0x82689618); }
PPC_FUNC_IMPL(__imp__sub_826896A0) { velra::game::unbuilt_routine(ctx, base, 0x826896A0); }
PPC_FUNC_IMPL(__imp__sub_82689F38) { velra::game::unbuilt_routine(ctx, base, 0x82689F38); }
