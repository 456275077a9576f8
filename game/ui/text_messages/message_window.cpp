// Message window and 2D display items of the text layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DABF0) { velra::game::unbuilt_routine(ctx, base, 0x824DABF0); }
