// The scene and online callbacks of a match. Not translated yet: each routine reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268AE80) { velra::game::unbuilt_routine(ctx, base, 0x8268AE80); }
PPC_FUNC_IMPL(__imp__sub_8268AF70) { velra::game::unbuilt_routine(ctx, base, 0x8268AF70); }
