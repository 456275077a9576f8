// Online user services of the offline console: player id, privileges, user
// properties, gamer card, keystrokes. Not built yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82781EC8) { unbuilt_routine(ctx, base, 0x82781EC8); }
PPC_FUNC_IMPL(__imp__sub_82781C08) { unbuilt_routine(ctx, base, 0x82781C08); }
PPC_FUNC_IMPL(__imp__sub_82781BF0) { unbuilt_routine(ctx, base, 0x82781BF0); }
PPC_FUNC_IMPL(__imp__sub_82780F40) { unbuilt_routine(ctx, base, 0x82780F40); }
PPC_FUNC_IMPL(__imp__sub_82782C18) { unbuilt_routine(ctx, base, 0x82782C18); }
