// Anchor placement of 2D positions and boxes: frame-relative, pivot and
// screen-reference modes of the anchor byte.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Position r3 / r4 made relative to the layout frame by the anchor byte r5.
PPC_FUNC_IMPL(__imp__sub_824DCD90) { velra::game::unbuilt_routine(ctx, base, 0x824DCD90); }
// Pivot of the float rectangle r3 by the anchor byte r4.
PPC_FUNC_IMPL(__imp__sub_824DCE58) { velra::game::unbuilt_routine(ctx, base, 0x824DCE58); }
// Position r3 / r4 referred to the screen by the anchor byte r5.
PPC_FUNC_IMPL(__imp__sub_824DCED8) { velra::game::unbuilt_routine(ctx, base, 0x824DCED8); }
