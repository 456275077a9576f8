// The ball script of a volleyball replay.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82686B10) { velra::game::unbuilt_routine(ctx, base, 0x82686B10); }
