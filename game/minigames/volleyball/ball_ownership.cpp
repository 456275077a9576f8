// Ball ownership, net reaction and busy tests.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8267AF70) { velra::game::unbuilt_routine(ctx, base, 0x8267AF70); }
PPC_FUNC_IMPL(__imp__sub_8267B410) { velra::game::unbuilt_routine(ctx, base, 0x8267B410); }
PPC_FUNC_IMPL(__imp__sub_8267B638) { velra::game::unbuilt_routine(ctx, base, 0x8267B638); }
PPC_FUNC_IMPL(__imp__sub_8267B6D0) { velra::game::unbuilt_routine(ctx, base, 0x8267B6D0); }
