// The casino's main task, the entry routine of script-fiber slot 4 while the
// casino runs. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Casino task main loop on the record 0x82E22540 (runs as a fiber entry).
PPC_FUNC_IMPL(__imp__sub_824410A0) { velra::game::unbuilt_routine(ctx, base, 0x824410A0); }
