// Field sampler of the scene's force fields: the force the registered field
// objects exert at a point. Not translated yet: reports its call and writes
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C9D08) { unbuilt_routine(ctx, base, 0x825C9D08); }

// Field at a position: r3 = 16-byte result (x, y, z, then K0), r4 = 0, r5 =
// the position, r6 = 4; the sum over the registered field sources.
PPC_FUNC_IMPL(__imp__sub_825C9F98) { unbuilt_routine(ctx, base, 0x825C9F98); }
