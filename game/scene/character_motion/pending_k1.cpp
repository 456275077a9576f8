// Routines of the gaze frames that are translated alongside these files.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// World point v1 into the local space of frame r4 of character r3.
PPC_FUNC_IMPL(__imp__sub_82518548) { velra::game::unbuilt_routine(ctx, base, 0x82518548); }
