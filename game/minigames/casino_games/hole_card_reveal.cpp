// The turn of the dealer's hole card.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8243B538) { velra::game::unbuilt_routine(ctx, base, 0x8243B538); }
