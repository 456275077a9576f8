// Formation spots, block lines and block timing.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267BAE0) { velra::game::unbuilt_routine(ctx, base, 0x8267BAE0); }
PPC_FUNC_IMPL(__imp__sub_8267BBC0) { velra::game::unbuilt_routine(ctx, base, 0x8267BBC0); }
PPC_FUNC_IMPL(__imp__sub_8267BCF0) { velra::game::unbuilt_routine(ctx, base, 0x8267BCF0); }
PPC_FUNC_IMPL(__imp__sub_8267BDE8) { velra::game::unbuilt_routine(ctx, base, 0x8267BDE8); }
