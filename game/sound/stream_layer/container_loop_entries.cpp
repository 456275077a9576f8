// Loop entries of a plain compressed-audio stream's header, as the container
// module's header reader copies them. Not translated yet: reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the 20-byte loop entry in the header, r4 = the record's copy of it.
PPC_FUNC_IMPL(__imp__sub_82A07410) { velra::game::unbuilt_routine(ctx, base, 0x82A07410); }
