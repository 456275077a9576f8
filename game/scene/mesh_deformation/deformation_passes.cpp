// Routines of the deformation front-end that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Deformation job builder of one character slot: r3 = slot, r4 = job mode.
PPC_FUNC_IMPL(__imp__sub_8248F500) { velra::game::unbuilt_routine(ctx, base, 0x8248F500); }
