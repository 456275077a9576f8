// The recorded command player of a replayed rally.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Plays player r3's next recorded command.
PPC_FUNC_IMPL(__imp__sub_8267FA40) { velra::game::unbuilt_routine(ctx, base, 0x8267FA40); }
