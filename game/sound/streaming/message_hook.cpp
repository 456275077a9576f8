// The library's message hook. Not translated yet: reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Passes the diagnostic text r3 to the installed message hook.
PPC_FUNC_IMPL(__imp__sub_829A8918) { velra::game::unbuilt_routine(ctx, base, 0x829A8918); }
