// Set-up of the vacation mode's records at start. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_826EE2A8) { unbuilt_routine(ctx, base, 0x826EE2A8); }
PPC_FUNC_IMPL(__imp__sub_826EE4B0) { unbuilt_routine(ctx, base, 0x826EE4B0); }
