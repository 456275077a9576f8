// The lobby flow root's destructor.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8258A660) { velra::game::unbuilt_routine(ctx, base, 0x8258A660); }
