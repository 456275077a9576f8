// Computer player team requests, formation slots and reaction delays.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267ECF8) { velra::game::unbuilt_routine(ctx, base, 0x8267ECF8); }
PPC_FUNC_IMPL(__imp__sub_8267F3E8) { velra::game::unbuilt_routine(ctx, base, 0x8267F3E8); }
PPC_FUNC_IMPL(__imp__sub_8267F6E8) { velra::game::unbuilt_routine(ctx, base, 0x8267F6E8); }
PPC_FUNC_IMPL(__imp__sub_8267F768) { velra::game::unbuilt_routine(ctx, base, 0x8267F768); }
