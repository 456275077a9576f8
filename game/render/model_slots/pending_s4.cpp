// Stand-in for the model part draw until it is built.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82470AA8) { velra::game::unbuilt_routine(ctx, base, 0x82470AA8); }
