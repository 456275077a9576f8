// Routines of this folder that other work builds, present here only so that
// the screens which call them link. Each reports that it is not built.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Poll of the statistics board r3; r3 = its state after the poll.
PPC_FUNC_IMPL(__imp__sub_82565040) { unbuilt_routine(ctx, base, 0x82565040); }
