// The pushing contest's teardown. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Pushing contest teardown: deletes script tasks 9 and 4.
PPC_FUNC_IMPL(__imp__sub_82699DA8) { velra::game::unbuilt_routine(ctx, base, 0x82699DA8); }
