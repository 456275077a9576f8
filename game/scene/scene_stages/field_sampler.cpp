// Field sampler of the scene's force fields: the force the registered field
// objects exert at a point. Not translated yet: reports its call and writes
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C9D08) { unbuilt_routine(ctx, base, 0x825C9D08); }
