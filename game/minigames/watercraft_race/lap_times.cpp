// Lap times and the time-out finish. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Ends the race for racer r3 with estimated lap times.
PPC_FUNC_IMPL(__imp__sub_82647530) { velra::game::unbuilt_routine(ctx, base, 0x82647530); }
