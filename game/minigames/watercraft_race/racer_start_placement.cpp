// Racer start placement. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Places the racers at their start slots.
PPC_FUNC_IMPL(__imp__sub_82642BD8) { velra::game::unbuilt_routine(ctx, base, 0x82642BD8); }
