// Unlinks every node of a slideshow animator list and empties it.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826C4320) { velra::game::unbuilt_routine(ctx, base, 0x826C4320); }
