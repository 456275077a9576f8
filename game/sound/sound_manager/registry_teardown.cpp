// Exit-time teardown of the sound registry and of the memory pool. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82661BB8) { unbuilt_routine(ctx, base, 0x82661BB8); }
