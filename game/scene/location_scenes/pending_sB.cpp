// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the line-object scene: the location set-up.
PPC_FUNC_IMPL(__imp__sub_82620B30) { unbuilt_routine(ctx, base, 0x82620B30); }
