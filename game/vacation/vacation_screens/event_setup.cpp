// The set-up of a vacation event: the release of the newest asset slots
// before an event's scene. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Stops the five newest asset slots.
PPC_FUNC_IMPL(__imp__sub_826E3E78) { velra::game::unbuilt_routine(ctx, base, 0x826E3E78); }
