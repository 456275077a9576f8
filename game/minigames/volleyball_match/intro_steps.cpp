// The intro step sequencer of a match. Not translated yet: each routine reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82689D28) { velra::game::unbuilt_routine(ctx, base, 0x82689D28); }
PPC_FUNC_IMPL(__imp__sub_82689D88) { velra::game::unbuilt_routine(ctx, base, 0x82689D88); }
PPC_FUNC_IMPL(__imp__sub_82689E58) { velra::game::unbuilt_routine(ctx, base, 0x82689E58); }
