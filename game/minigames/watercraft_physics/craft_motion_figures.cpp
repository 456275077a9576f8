// The craft motion figures and the interaction pass. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82635BD8) { velra::game::unbuilt_routine(ctx, base, 0x82635BD8); }
