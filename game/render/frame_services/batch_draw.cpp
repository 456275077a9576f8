// The draw-context batch draw: draws one batch of a model part under the
// questions of its draw context.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the batch, r4 = the draw context.
PPC_FUNC_IMPL(__imp__sub_8275BDD0) { velra::game::unbuilt_routine(ctx, base, 0x8275BDD0); }
