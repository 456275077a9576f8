// The volleyball match set-up. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82687DC0) { velra::game::unbuilt_routine(ctx, base, 0x82687DC0); }
