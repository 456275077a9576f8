// The ball frame entry and the contact dispatch.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82681628) { velra::game::unbuilt_routine(ctx, base, 0x82681628); }
PPC_FUNC_IMPL(__imp__sub_82681760) { velra::game::unbuilt_routine(ctx, base, 0x82681760); }
PPC_FUNC_IMPL(__imp__sub_82682590) { velra::game::unbuilt_routine(ctx, base, 0x82682590); }
