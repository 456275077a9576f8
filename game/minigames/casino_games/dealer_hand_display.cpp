// The still display of the dealer's hand.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82438758) { velra::game::unbuilt_routine(ctx, base, 0x82438758); }
