// The physics substeps of the worker (forces, integration, contacts, speed
// limit). Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// One physics substep; r3 = substep index 0..3.
PPC_FUNC_IMPL(__imp__sub_82634EB0) { velra::game::unbuilt_routine(ctx, base, 0x82634EB0); }
