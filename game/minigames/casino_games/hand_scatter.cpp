// The scatter of a finished player's or computer seat's hand.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8243E0B8) { velra::game::unbuilt_routine(ctx, base, 0x8243E0B8); }
PPC_FUNC_IMPL(__imp__sub_8243E9D8) { velra::game::unbuilt_routine(ctx, base, 0x8243E9D8); }
