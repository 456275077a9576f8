// Services of the vacation inventory screen that its drawers call: the
// scroll fade of a grid row and the list tab panel (shared with the shop). Not translated yet: each
// reports its call; the fade answers full opacity.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_float;

// r3 = scroll sub-record, r4 = grid layout element, r5 = signed row
// position: f1 = the row's fade factor.
PPC_FUNC_IMPL(__imp__sub_826C5920) { unbuilt_routine_float(ctx, base, 0x826C5920, 1.0); }

// r3 = FramePanel, r4 = variant (5: the panel only; 4: the row of list tabs,
// then the panel), r5 = the marked tab.
PPC_FUNC_IMPL(__imp__sub_826C8348) { unbuilt_routine(ctx, base, 0x826C8348); }
