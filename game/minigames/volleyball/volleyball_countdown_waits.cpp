// The countdown waits of the volleyball AI scripts.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// One frame of player r3's countdowns, three wait kinds.
PPC_FUNC_IMPL(__imp__sub_826797F0) { velra::game::unbuilt_routine(ctx, base, 0x826797F0); }
PPC_FUNC_IMPL(__imp__sub_82679A30) { velra::game::unbuilt_routine(ctx, base, 0x82679A30); }
PPC_FUNC_IMPL(__imp__sub_82679D28) { velra::game::unbuilt_routine(ctx, base, 0x82679D28); }
