// The hand and net-window tests of a volleyball player. Not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268DBF8) { velra::game::unbuilt_routine(ctx, base, 0x8268DBF8); }
PPC_FUNC_IMPL(__imp__sub_8268DCF8) { velra::game::unbuilt_routine(ctx, base, 0x8268DCF8); }
PPC_FUNC_IMPL(__imp__sub_8268DDC8) { velra::game::unbuilt_routine(ctx, base, 0x8268DDC8); }
