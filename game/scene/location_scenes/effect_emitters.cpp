// The location scenes' particle emitter class, shared by several scene
// classes. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the emitter, r4 = the render-queue entry's argument: draws the
// emitter's particles.
PPC_FUNC_IMPL(__imp__sub_826291D8) { unbuilt_routine(ctx, base, 0x826291D8); }
