// The local racer HUD values. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Gauge and timers of the local racer, once per update.
PPC_FUNC_IMPL(__imp__sub_8263D340) { velra::game::unbuilt_routine(ctx, base, 0x8263D340); }
