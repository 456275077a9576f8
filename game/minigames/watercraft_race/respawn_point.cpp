// The respawn point of a racer on the course. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the rotation triple to fill, r4 = racer k; v1 = the position.
PPC_FUNC_IMPL(__imp__sub_826476A0) { velra::game::unbuilt_routine(ctx, base, 0x826476A0); }
