// The online mode's set-up, run once by the online task.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Online mode set-up (resources, session, first screen). Not built yet.
PPC_FUNC_IMPL(__imp__sub_82559C20) { velra::game::unbuilt_routine(ctx, base, 0x82559C20); }
