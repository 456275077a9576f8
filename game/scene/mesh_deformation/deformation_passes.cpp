// Routines of the deformation front-end that are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Per-character deformation pass: r3 = character slot, r4 = option bits.
PPC_FUNC_IMPL(__imp__sub_8248A8F0) { velra::game::unbuilt_routine(ctx, base, 0x8248A8F0); }
