// The casino's teardown. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Releases the casino's resources and deletes script task 4.
PPC_FUNC_IMPL(__imp__sub_82441148) { velra::game::unbuilt_routine(ctx, base, 0x82441148); }
