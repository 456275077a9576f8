// The post-step racer pass of the physics worker. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Wall crossing, travel distance and reaction events after the substeps.
PPC_FUNC_IMPL(__imp__sub_82636200) { velra::game::unbuilt_routine(ctx, base, 0x82636200); }
