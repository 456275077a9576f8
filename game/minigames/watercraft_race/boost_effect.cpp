// The boost effect of a racer. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the boost effect of racer r3.
PPC_FUNC_IMPL(__imp__sub_8263D1A8) { velra::game::unbuilt_routine(ctx, base, 0x8263D1A8); }
