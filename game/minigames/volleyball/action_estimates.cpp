// Action lengths and time estimates.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267C110) { velra::game::unbuilt_routine(ctx, base, 0x8267C110); }
PPC_FUNC_IMPL(__imp__sub_8267C200) { velra::game::unbuilt_routine(ctx, base, 0x8267C200); }
PPC_FUNC_IMPL(__imp__sub_8267C340) { velra::game::unbuilt_routine(ctx, base, 0x8267C340); }
PPC_FUNC_IMPL(__imp__sub_8267C3A0) { velra::game::unbuilt_routine(ctx, base, 0x8267C3A0); }
PPC_FUNC_IMPL(__imp__sub_8267C928) { velra::game::unbuilt_routine(ctx, base, 0x8267C928); }
