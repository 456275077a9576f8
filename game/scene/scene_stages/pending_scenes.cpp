// Set-up of the direction sources for a beginning location. Not translated
// yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// No arguments: sets up the direction sources of the current location.
PPC_FUNC_IMPL(__imp__sub_825C9190) { unbuilt_routine(ctx, base, 0x825C9190); }
