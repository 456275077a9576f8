// Defaults of the UI presentation parameters. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the UI presentation block 0x8340F320 and its flags to their defaults.
PPC_FUNC_IMPL(__imp__sub_82460E68) { velra::game::unbuilt_routine(ctx, base, 0x82460E68); }
