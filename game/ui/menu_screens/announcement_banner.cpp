// The announcement banner of the game modes 3 to 5. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Steps and draws the announcement banner (r3 = its record).
PPC_FUNC_IMPL(__imp__sub_824EF528) { velra::game::unbuilt_routine(ctx, base, 0x824EF528); }
