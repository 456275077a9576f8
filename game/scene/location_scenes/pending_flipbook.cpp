// Routines the flipbook and deformed-prop scenes call that are not
// translated in this tree yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Queue entry of the flipbook scene's full-screen pass (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825DC5F0) { velra::game::unbuilt_routine(ctx, base, 0x825DC5F0); }

// Model instance of a scene object (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825DF198) { velra::game::unbuilt_routine(ctx, base, 0x825DF198); }
