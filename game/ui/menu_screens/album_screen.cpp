// The album screen's per-frame picture routine. Not translated yet: it
// reports its call and draws nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the album screen's draw record.
PPC_FUNC_IMPL(__imp__sub_824E7890) { velra::game::unbuilt_routine(ctx, base, 0x824E7890); }
