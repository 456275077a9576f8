// The poolside scene's water-contact splashes, not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825EEF00) { velra::game::unbuilt_routine(ctx, base, 0x825EEF00); }
