// The speaker-layout callback of a container player. Not built yet: it
// reports its call and attaches nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Attaches the layout callback to the player r3.
PPC_FUNC_IMPL(__imp__sub_82A061B0) { unbuilt_routine(ctx, base, 0x82A061B0); }
