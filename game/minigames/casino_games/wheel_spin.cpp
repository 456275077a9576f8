// The roulette wheel's spin. Not translated yet: the step reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The wheel's per-frame step.
PPC_FUNC_IMPL(__imp__sub_82451D60) { velra::game::unbuilt_routine(ctx, base, 0x82451D60); }
