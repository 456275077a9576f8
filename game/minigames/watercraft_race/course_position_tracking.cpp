// Course position tracking of a racer. Not translated yet: it reports its
// call and leaves the racer's gates as they are.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = `RacerProgress`, v1 = the racer's position.
PPC_FUNC_IMPL(__imp__sub_82645ED8) { velra::game::unbuilt_routine(ctx, base, 0x82645ED8); }
