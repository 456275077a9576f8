// Per-frame steps of the poolside scene class that its two updates call and
// that are not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825EECD0) { velra::game::unbuilt_routine(ctx, base, 0x825EECD0); }
PPC_FUNC_IMPL(__imp__sub_825F3030) { velra::game::unbuilt_routine(ctx, base, 0x825F3030); }
