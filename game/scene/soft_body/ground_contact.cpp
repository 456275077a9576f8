#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"
PPC_FUNC_IMPL(__imp__sub_824944A8) { velra::game::unbuilt_routine(ctx, base, 0x824944A8); }
