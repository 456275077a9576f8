// A race step reached from the race's event entry. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets a racer word to 4 and runs three race helpers.
PPC_FUNC_IMPL(__imp__sub_82641D90) { velra::game::unbuilt_routine(ctx, base, 0x82641D90); }
