// Racer effect records. Not translated yet: the step reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Follows, counts down and animates the four racer effects.
PPC_FUNC_IMPL(__imp__sub_8263C310) { velra::game::unbuilt_routine(ctx, base, 0x8263C310); }
