// The item deformation executor of the mesh deformation front-end: one worn
// item of a character slot, posed and drawn.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Deformation job executor: r3 = mode, r4 = asset slot, r5 = 255, then a
// 64-byte matrix by value; poses the slot's model and queues its draws. Not
// built yet: nothing is queued.
PPC_FUNC_IMPL(__imp__sub_8248FB60) { velra::game::unbuilt_routine(ctx, base, 0x8248FB60); }
