// Buoy motion on the physics worker. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Buoys float and spring back: r3 = RaceStatusBlock.
PPC_FUNC_IMPL(__imp__sub_82647C48) { velra::game::unbuilt_routine(ctx, base, 0x82647C48); }
