// The network layer's session helper object. Not translated yet: its
// constructor reports its call and leaves r3 at the object.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82525998) { velra::game::unbuilt_routine(ctx, base, 0x82525998); }
