// PoolsideScene's draw of its scene object's models (r3 = the scene object,
// r4 = the pass).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F06A8) { velra::game::unbuilt_routine(ctx, base, 0x825F06A8); }
