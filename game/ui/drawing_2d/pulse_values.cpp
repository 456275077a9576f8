// The 2D layer's pulse values. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Steps the four pulse values and their counters, once per unpaused frame.
PPC_FUNC_IMPL(__imp__sub_824E3E20) { velra::game::unbuilt_routine(ctx, base, 0x824E3E20); }
