// The start of a vacation scene from a screen record. Not translated yet:
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = screen record, r4 = mode: starts a vacation scene for the screen.
PPC_FUNC_IMPL(__imp__sub_826E9F30) { velra::game::unbuilt_routine(ctx, base, 0x826E9F30); }
