// The defaults of the physics parameter block. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82633E38) { velra::game::unbuilt_routine(ctx, base, 0x82633E38); }
