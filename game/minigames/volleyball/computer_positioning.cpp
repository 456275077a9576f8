// Computer player positioning and walking.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267D888) { velra::game::unbuilt_routine(ctx, base, 0x8267D888); }
PPC_FUNC_IMPL(__imp__sub_8267D968) { velra::game::unbuilt_routine(ctx, base, 0x8267D968); }
PPC_FUNC_IMPL(__imp__sub_8267DAD8) { velra::game::unbuilt_routine(ctx, base, 0x8267DAD8); }
PPC_FUNC_IMPL(__imp__sub_8267DC38) { velra::game::unbuilt_routine(ctx, base, 0x8267DC38); }
PPC_FUNC_IMPL(__imp__sub_8267F658) { velra::game::unbuilt_routine(ctx, base, 0x8267F658); }
PPC_FUNC_IMPL(__imp__sub_8267F968) { velra::game::unbuilt_routine(ctx, base, 0x8267F968); }
