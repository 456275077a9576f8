// Routines of the network layer that its session step calls before they are
// built. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The session-information sender's step (r3 = its record).
PPC_FUNC_IMPL(__imp__sub_825218E0) { velra::game::unbuilt_routine(ctx, base, 0x825218E0); }
