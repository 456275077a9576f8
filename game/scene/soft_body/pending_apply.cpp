// Stages of the soft-body apply that are not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Face propagation of unit r3.
PPC_FUNC_IMPL(__imp__sub_82495FE8) { unbuilt_routine(ctx, base, 0x82495FE8); }
