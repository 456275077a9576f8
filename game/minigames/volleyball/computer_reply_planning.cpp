// Computer player reply planning.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267DE08) { velra::game::unbuilt_routine(ctx, base, 0x8267DE08); }
PPC_FUNC_IMPL(__imp__sub_8267E2C8) { velra::game::unbuilt_routine(ctx, base, 0x8267E2C8); }
PPC_FUNC_IMPL(__imp__sub_8267E318) { velra::game::unbuilt_routine(ctx, base, 0x8267E318); }
PPC_FUNC_IMPL(__imp__sub_8267E5C8) { velra::game::unbuilt_routine(ctx, base, 0x8267E5C8); }
PPC_FUNC_IMPL(__imp__sub_8267E768) { velra::game::unbuilt_routine(ctx, base, 0x8267E768); }
PPC_FUNC_IMPL(__imp__sub_8267E9A8) { velra::game::unbuilt_routine(ctx, base, 0x8267E9A8); }
PPC_FUNC_IMPL(__imp__sub_8267EB88) { velra::game::unbuilt_routine(ctx, base, 0x8267EB88); }
