// Shading state of a draw batch: its shading vectors and its texture stages.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8275BEC8) { unbuilt_routine(ctx, base, 0x8275BEC8); }
PPC_FUNC_IMPL(__imp__sub_8275BFA0) { unbuilt_routine(ctx, base, 0x8275BFA0); }
