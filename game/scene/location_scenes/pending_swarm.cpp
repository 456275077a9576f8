// Routines of neighbouring scene objects that the swarm scene calls.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the object: the moving-prop base constructor.
PPC_FUNC_IMPL(__imp__sub_825D9AD8) { unbuilt_routine(ctx, base, 0x825D9AD8); }
