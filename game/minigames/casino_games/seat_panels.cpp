// The roulette's seat panels of the computer girls. Not translated yet:
// each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the panels (0x83A76488): resets them.
PPC_FUNC_IMPL(__imp__sub_8244EFE0) { velra::game::unbuilt_routine(ctx, base, 0x8244EFE0); }

// r3 = the panels: their frame step and drawing.
PPC_FUNC_IMPL(__imp__sub_8244F1B0) { velra::game::unbuilt_routine(ctx, base, 0x8244F1B0); }
