// Stand-ins for routines of this location that are built elsewhere; each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the location object: creates the deformable model instance from the
// location record of its slot and links it.
PPC_FUNC_IMPL(__imp__sub_8260AB50) { unbuilt_routine(ctx, base, 0x8260AB50); }
