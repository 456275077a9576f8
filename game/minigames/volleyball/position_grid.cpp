// The position grid of a player.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82683CF8) { velra::game::unbuilt_routine(ctx, base, 0x82683CF8); }
PPC_FUNC_IMPL(__imp__sub_82683DB0) { velra::game::unbuilt_routine(ctx, base, 0x82683DB0); }
PPC_FUNC_IMPL(__imp__sub_82683EC8) { velra::game::unbuilt_routine(ctx, base, 0x82683EC8); }
