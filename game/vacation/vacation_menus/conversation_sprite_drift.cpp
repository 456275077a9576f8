// The per-frame advance of one relation meter marker. Not translated yet:
// it reports its call and changes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Advances the marker r3 by one frame; clears its active word when done.
PPC_FUNC_IMPL(__imp__sub_826BFBB0) { velra::game::unbuilt_routine(ctx, base, 0x826BFBB0); }
