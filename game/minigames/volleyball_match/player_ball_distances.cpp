// The players' distances to the ball and the rally bookkeeping of a frame.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Per-frame routine of the match: distances and rally bookkeeping.
PPC_FUNC_IMPL(__imp__sub_826898E8) { velra::game::unbuilt_routine(ctx, base, 0x826898E8); }
