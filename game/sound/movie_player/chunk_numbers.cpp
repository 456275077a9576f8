// Integer fields of tagged chunks. Not translated yet: it reports its call
// and does nothing, so the result word keeps what the caller put there.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The integer text of the chunk tagged r4 in region r3 (stopping at the tag
// r5) into the word r6; -1 when there is no such chunk.
PPC_FUNC_IMPL(__imp__sub_829BE310) { velra::game::unbuilt_routine(ctx, base, 0x829BE310); }
