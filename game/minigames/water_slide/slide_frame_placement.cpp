// The rider frame's display copy and the placement of character 0 from it.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the rider frame (0x83957D80): writes the display frame from it.
PPC_FUNC_IMPL(__imp__sub_826A9508) { velra::game::unbuilt_routine(ctx, base, 0x826A9508); }
// r3 = the display frame, r4 = the character to place from it.
PPC_FUNC_IMPL(__imp__sub_826A99C8) { velra::game::unbuilt_routine(ctx, base, 0x826A99C8); }
