// Capture of the current location scene into the stage block's capture
// texture. Not translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825C2A98) { velra::game::unbuilt_routine(ctx, base, 0x825C2A98); }
