// Stand-ins for routines of the creature location and of shared scene
// templates that the walker scene and the location passes call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = the walker scene: starts the location's effect emitters and fills the
// effect texture slots.
PPC_FUNC_IMPL(__imp__sub_8260EF68) { unbuilt_routine(ctx, base, 0x8260EF68); }
// r3 = the walker scene: the flagged draw of its two special items.
PPC_FUNC_IMPL(__imp__sub_8260DDD0) { unbuilt_routine(ctx, base, 0x8260DDD0); }
