// Start-up of the location scenes' shared effect code, once from the game's
// initialisation before the frame loop: its two shaders and its block of
// effect constants. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82626148) { unbuilt_routine(ctx, base, 0x82626148); }
