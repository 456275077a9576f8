// Routines of the moving props that the race course actors call. Not
// translated in this tree yet: they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Constructs the moving prop at r3.

// The race scenery's preparation and fill (r3 = the course).
PPC_FUNC_IMPL(__imp__sub_825E2990) { unbuilt_routine(ctx, base, 0x825E2990); }
// The water textures of the course (r3 = the course).
PPC_FUNC_IMPL(__imp__sub_825E3E00) { unbuilt_routine(ctx, base, 0x825E3E00); }
// The water step of the course's draw-state hook.
PPC_FUNC_IMPL(__imp__sub_825E3FA0) { unbuilt_routine(ctx, base, 0x825E3FA0); }
// The draw steps of the course's prop draw (r3 = the course; the first with
// r4 = 0).
PPC_FUNC_IMPL(__imp__sub_825E2F80) { unbuilt_routine(ctx, base, 0x825E2F80); }
PPC_FUNC_IMPL(__imp__sub_825E3800) { unbuilt_routine(ctx, base, 0x825E3800); }
PPC_FUNC_IMPL(__imp__sub_825E3D28) { unbuilt_routine(ctx, base, 0x825E3D28); }
PPC_FUNC_IMPL(__imp__sub_825E4120) { unbuilt_routine(ctx, base, 0x825E4120); }
PPC_FUNC_IMPL(__imp__sub_825E43F8) { unbuilt_routine(ctx, base, 0x825E43F8); }
