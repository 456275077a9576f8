// The pushing contest's moves. Not translated yet: the move start reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Move start: r3 = the contest record, r4 = contestant, r5 = move id, r6 =
// decision flag.
PPC_FUNC_IMPL(__imp__sub_8269DAD0) { velra::game::unbuilt_routine(ctx, base, 0x8269DAD0); }
