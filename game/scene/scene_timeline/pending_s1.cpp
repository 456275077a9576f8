// Stand-ins for slot routines of the scene-timeline player that the slot
// update calls and that are written elsewhere: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Camera behaviour of the script mode (3): r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82424558) { velra::game::unbuilt_routine(ctx, base, 0x82424558); }
