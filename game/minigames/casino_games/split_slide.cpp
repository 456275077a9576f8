// The slide of a split card to its new hand.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8243DCF8) { velra::game::unbuilt_routine(ctx, base, 0x8243DCF8); }
PPC_FUNC_IMPL(__imp__sub_8243DF08) { velra::game::unbuilt_routine(ctx, base, 0x8243DF08); }
