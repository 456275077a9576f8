// 2D placement helpers: anchoring of points to the layout frame and to the
// screen, and the pivot of a rectangle. Not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Makes the point at r3 (x) / r4 (y) frame-relative by the anchor byte r5.
PPC_FUNC_IMPL(__imp__sub_824DCD90) { velra::game::unbuilt_routine(ctx, base, 0x824DCD90); }
// Moves the rectangle r3 {x, y, w, h} by the pivot bits of r4.
PPC_FUNC_IMPL(__imp__sub_824DCE58) { velra::game::unbuilt_routine(ctx, base, 0x824DCE58); }
// Converts the point at r3 / r4 by the screen references of the anchor byte r5.
PPC_FUNC_IMPL(__imp__sub_824DCED8) { velra::game::unbuilt_routine(ctx, base, 0x824DCED8); }
