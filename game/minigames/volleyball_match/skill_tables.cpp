// Skill rolls and ability tables of the volleyball characters.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268E6F8) { velra::game::unbuilt_routine(ctx, base, 0x8268E6F8); }
PPC_FUNC_IMPL(__imp__sub_8268EB28) { velra::game::unbuilt_routine(ctx, base, 0x8268EB28); }
PPC_FUNC_IMPL(__imp__sub_8268E858) { velra::game::unbuilt_routine(ctx, base, 0x8268E858); }
PPC_FUNC_IMPL(__imp__sub_8268F930) { velra::game::unbuilt_routine(ctx, base, 0x8268F930); }
