// The race exit, run when the game leaves the race mode: it undoes the race's
// start-up (character records, race fibers, memory blocks, sounds, windows).
// Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82641EF0) { velra::game::unbuilt_routine(ctx, base, 0x82641EF0); }
