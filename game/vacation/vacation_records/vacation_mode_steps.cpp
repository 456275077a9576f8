// The follow-up set-up of a girl's vacation state and the decision routine
// that chooses the vacation scene. Not translated yet: each reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Follow-up set-up of girl r3's vacation state (r4 = 0 at the start).
PPC_FUNC_IMPL(__imp__sub_826CB020) { unbuilt_routine(ctx, base, 0x826CB020); }

// Decision routine for the current girl (r3 = -1 or -2): chooses the scene
// and writes the scene byte 0x833B851B.
PPC_FUNC_IMPL(__imp__sub_826CDEF0) { unbuilt_routine(ctx, base, 0x826CDEF0); }
