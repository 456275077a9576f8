// Photo and view mode: per-frame step, event display and pause-menu presentation.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82500038) { velra::game::unbuilt_routine(ctx, base, 0x82500038); }
