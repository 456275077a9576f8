// Routines of the moving props that the race course actors call. Not
// translated in this tree yet: they report their call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Constructs the moving prop at r3.
PPC_FUNC_IMPL(__imp__sub_825D9AD8) { unbuilt_routine(ctx, base, 0x825D9AD8); }

// The race scenery's preparation and fill (r3 = the course).
PPC_FUNC_IMPL(__imp__sub_825E2990) { unbuilt_routine(ctx, base, 0x825E2990); }
// The water textures of the course (r3 = the course).
PPC_FUNC_IMPL(__imp__sub_825E3E00) { unbuilt_routine(ctx, base, 0x825E3E00); }
// The water step of the course's draw-state hook.
PPC_FUNC_IMPL(__imp__sub_825E3FA0) { unbuilt_routine(ctx, base, 0x825E3FA0); }
