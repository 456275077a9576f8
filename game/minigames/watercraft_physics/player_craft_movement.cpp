// Movement of a path-driven craft and its avoidance of the player craft. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8262DF30) { velra::game::unbuilt_routine(ctx, base, 0x8262DF30); }
PPC_FUNC_IMPL(__imp__sub_8262E078) { velra::game::unbuilt_routine(ctx, base, 0x8262E078); }
