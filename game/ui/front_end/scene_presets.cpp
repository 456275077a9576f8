// Scene presets of the front-end flow, applied from the characters' motion
// scripts. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = preset number (s16; -1 clears).
PPC_FUNC_IMPL(__imp__sub_824BC958) { velra::game::unbuilt_routine(ctx, base, 0x824BC958); }
