// Drawing of the watercraft race entries. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8263C078) { unbuilt_routine(ctx, base, 0x8263C078); }
// Resets the render states of the race's passes.
PPC_FUNC_IMPL(__imp__sub_8263CB78) { unbuilt_routine(ctx, base, 0x8263CB78); }
// Turns the 4x4 matrix at r3 into the course placement of selector r4.
PPC_FUNC_IMPL(__imp__sub_82640770) { unbuilt_routine(ctx, base, 0x82640770); }
