// The tug of war's match result state. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Tug of war state 7: match result, camera, winnings and the end flag.
PPC_FUNC_IMPL(__imp__sub_826A0608) { velra::game::unbuilt_routine(ctx, base, 0x826A0608); }
