// The start of the vacation scene. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Starts the vacation scene: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E48F8) { unbuilt_routine(ctx, base, 0x826E48F8); }
