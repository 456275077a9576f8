// The caption records' per-frame drawer. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Steps and draws the caption slot r3.
PPC_FUNC_IMPL(__imp__sub_824F03B8) { velra::game::unbuilt_routine(ctx, base, 0x824F03B8); }
