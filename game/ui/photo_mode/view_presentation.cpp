// Photo and view mode: per-frame step, event display and pause-menu presentation.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824F4518) { velra::game::unbuilt_routine(ctx, base, 0x824F4518); }
PPC_FUNC_IMPL(__imp__sub_824F4870) { velra::game::unbuilt_routine(ctx, base, 0x824F4870); }
PPC_FUNC_IMPL(__imp__sub_824F4988) { velra::game::unbuilt_routine(ctx, base, 0x824F4988); }
PPC_FUNC_IMPL(__imp__sub_824F4AA8) { velra::game::unbuilt_routine(ctx, base, 0x824F4AA8); }
PPC_FUNC_IMPL(__imp__sub_824F4B90) { velra::game::unbuilt_routine(ctx, base, 0x824F4B90); }
PPC_FUNC_IMPL(__imp__sub_824F4D10) { velra::game::unbuilt_routine(ctx, base, 0x824F4D10); }
PPC_FUNC_IMPL(__imp__sub_824F4FA0) { velra::game::unbuilt_routine(ctx, base, 0x824F4FA0); }
PPC_FUNC_IMPL(__imp__sub_824FE3A8) { velra::game::unbuilt_routine(ctx, base, 0x824FE3A8); }
PPC_FUNC_IMPL(__imp__sub_824FE430) { velra::game::unbuilt_routine(ctx, base, 0x824FE430); }
PPC_FUNC_IMPL(__imp__sub_824FFD60) { velra::game::unbuilt_routine(ctx, base, 0x824FFD60); }
