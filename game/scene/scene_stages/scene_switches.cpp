// The scene switches: the switch mask and the pending switch list.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Resets the switch mask to its default, the primary ground object and the
// pending switch list. Not built yet.
PPC_FUNC_IMPL(__imp__sub_825C03E0) { unbuilt_routine(ctx, base, 0x825C03E0); }
