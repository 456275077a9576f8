// The poolside scene object's own draws for a pass (r4 = the pass) and the
// scene draws it makes into the passes, not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825F3800) { velra::game::unbuilt_routine(ctx, base, 0x825F3800); }
PPC_FUNC_IMPL(__imp__sub_825F1A00) { velra::game::unbuilt_routine(ctx, base, 0x825F1A00); }
PPC_FUNC_IMPL(__imp__sub_825F0180) { velra::game::unbuilt_routine(ctx, base, 0x825F0180); }
