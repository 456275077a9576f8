// Play-time bookkeeping of the game-state block. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Adds the time since the last mark to the play time (and the girl r4's),
// recording the activity code r3.
PPC_FUNC_IMPL(__imp__sub_826E4650) { velra::game::unbuilt_routine(ctx, base, 0x826E4650); }
