// The reach test and the receive decision.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267B090) { velra::game::unbuilt_routine(ctx, base, 0x8267B090); }
PPC_FUNC_IMPL(__imp__sub_8267B0F0) { velra::game::unbuilt_routine(ctx, base, 0x8267B0F0); }
PPC_FUNC_IMPL(__imp__sub_8267B520) { velra::game::unbuilt_routine(ctx, base, 0x8267B520); }
