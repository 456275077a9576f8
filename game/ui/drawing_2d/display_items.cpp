// The 2D layer's drawing of display items, quads, layout elements, icons and
// texts. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Draws the full-screen item r3 at once; f1 = depth.
PPC_FUNC_IMPL(__imp__sub_824E16D8) { unbuilt_routine(ctx, base, 0x824E16D8); }
