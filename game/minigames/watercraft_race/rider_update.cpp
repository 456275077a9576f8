// The rider update. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Poses every rider from the published craft state.
PPC_FUNC_IMPL(__imp__sub_82643028) { velra::game::unbuilt_routine(ctx, base, 0x82643028); }
