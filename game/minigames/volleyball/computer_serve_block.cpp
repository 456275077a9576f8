// Computer player serve, block, aim and action requests.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267E408) { velra::game::unbuilt_routine(ctx, base, 0x8267E408); }
PPC_FUNC_IMPL(__imp__sub_8267E4A0) { velra::game::unbuilt_routine(ctx, base, 0x8267E4A0); }
PPC_FUNC_IMPL(__imp__sub_8267EA88) { velra::game::unbuilt_routine(ctx, base, 0x8267EA88); }
PPC_FUNC_IMPL(__imp__sub_8267EC18) { velra::game::unbuilt_routine(ctx, base, 0x8267EC18); }
PPC_FUNC_IMPL(__imp__sub_8267EE00) { velra::game::unbuilt_routine(ctx, base, 0x8267EE00); }
PPC_FUNC_IMPL(__imp__sub_8267EE90) { velra::game::unbuilt_routine(ctx, base, 0x8267EE90); }
PPC_FUNC_IMPL(__imp__sub_8267F088) { velra::game::unbuilt_routine(ctx, base, 0x8267F088); }
PPC_FUNC_IMPL(__imp__sub_8267F268) { velra::game::unbuilt_routine(ctx, base, 0x8267F268); }
PPC_FUNC_IMPL(__imp__sub_8267F2C8) { velra::game::unbuilt_routine(ctx, base, 0x8267F2C8); }
