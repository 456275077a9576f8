// The path records reset and the course loading. Not translated yet: each routine reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8262DC10) { velra::game::unbuilt_routine(ctx, base, 0x8262DC10); }
PPC_FUNC_IMPL(__imp__sub_8262E4D8) { velra::game::unbuilt_routine(ctx, base, 0x8262E4D8); }
