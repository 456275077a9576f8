// The volleyball action start of the match flow: puts a player's character
// record into a new action at a given rate. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts action r4 on the `CharacterState` record at r3 with rate f1.
PPC_FUNC_IMPL(__imp__sub_8268DAE8) { velra::game::unbuilt_routine(ctx, base, 0x8268DAE8); }
