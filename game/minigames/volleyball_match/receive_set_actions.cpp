// The receive and set actions of a volleyball player. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268C198) { velra::game::unbuilt_routine(ctx, base, 0x8268C198); }
PPC_FUNC_IMPL(__imp__sub_8268C8A8) { velra::game::unbuilt_routine(ctx, base, 0x8268C8A8); }
PPC_FUNC_IMPL(__imp__sub_8268C7A0) { velra::game::unbuilt_routine(ctx, base, 0x8268C7A0); }
