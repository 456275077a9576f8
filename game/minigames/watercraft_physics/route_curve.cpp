// The route curve of a racer and its course progress. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8262D230) { velra::game::unbuilt_routine(ctx, base, 0x8262D230); }
PPC_FUNC_IMPL(__imp__sub_8262D320) { velra::game::unbuilt_routine(ctx, base, 0x8262D320); }
PPC_FUNC_IMPL(__imp__sub_8262F1A8) { velra::game::unbuilt_routine(ctx, base, 0x8262F1A8); }
