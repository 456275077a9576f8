// The lobby scene's reset of its scene object and the build of its shared
// state object. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82576998) { unbuilt_routine(ctx, base, 0x82576998); }
PPC_FUNC_IMPL(__imp__sub_82579F40) { unbuilt_routine(ctx, base, 0x82579F40); }
