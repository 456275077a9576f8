// Starting and stopping the animated captions. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the caption request r3 in caption slot r4.
PPC_FUNC_IMPL(__imp__sub_824EFF48) { velra::game::unbuilt_routine(ctx, base, 0x824EFF48); }

// Stops the running captions of id r3 (0xFF = all).
PPC_FUNC_IMPL(__imp__sub_824F02D8) { velra::game::unbuilt_routine(ctx, base, 0x824F02D8); }
