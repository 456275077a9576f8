// Draws and the event test of classes C and D that the off-screen passes call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Class C's animated-model draw: r3 = the view.
PPC_FUNC_IMPL(__imp__sub_825D66B8) { velra::game::unbuilt_routine(ctx, base, 0x825D66B8); }
// Class C's rig draw: r3 = the view.
PPC_FUNC_IMPL(__imp__sub_825D5560) { velra::game::unbuilt_routine(ctx, base, 0x825D5560); }
// Class D's event test: r3 = 1 while the animated model moves, else 0.
