// Per-slot work of the mesh deformation front-end, run from the blend slots'
// update: the reset of a slot's deformation state after a slot set-up, and
// the slot's per-update step. Not translated yet: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Per-slot reset: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_8248A530) { velra::game::unbuilt_routine(ctx, base, 0x8248A530); }
// Per-slot step: r3 = character, r4 = slot.
PPC_FUNC_IMPL(__imp__sub_8248A640) { velra::game::unbuilt_routine(ctx, base, 0x8248A640); }
