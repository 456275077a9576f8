// The casino's result record in the game state. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = result record (the casino block): unless the visit is played without
// money, copies the record into the game state block and records the event
// for the current character.
PPC_FUNC_IMPL(__imp__sub_82442290) { velra::game::unbuilt_routine(ctx, base, 0x82442290); }
