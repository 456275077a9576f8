// Stand-ins for the creature location's camera preset of the view and its
// emitter system start until their own bodies arrive.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8260A000) { unbuilt_routine(ctx, base, 0x8260A000); }
