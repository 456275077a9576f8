// The session layer's session list. Not translated yet: its constructor
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82519B60) { velra::game::unbuilt_routine(ctx, base, 0x82519B60); }
