// Route node events, lane choice and the heading vector. Not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8262D768) { velra::game::unbuilt_routine(ctx, base, 0x8262D768); }
PPC_FUNC_IMPL(__imp__sub_8262F670) { velra::game::unbuilt_routine(ctx, base, 0x8262F670); }
PPC_FUNC_IMPL(__imp__sub_8262F948) { velra::game::unbuilt_routine(ctx, base, 0x8262F948); }
