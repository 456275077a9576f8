// Vacation screens: channel steps and resets called by the game flow.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826F43F0) { velra::game::unbuilt_routine(ctx, base, 0x826F43F0); }
PPC_FUNC_IMPL(__imp__sub_826F46C8) { velra::game::unbuilt_routine(ctx, base, 0x826F46C8); }
