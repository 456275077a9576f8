// Services of the vacation inventory screen that its drawers call: the list
// tab panel (shared with the shop). Not translated yet: it reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = FramePanel, r4 = variant (5: the panel only; 4: the row of list tabs,
// then the panel), r5 = the marked tab.
PPC_FUNC_IMPL(__imp__sub_826C8348) { unbuilt_routine(ctx, base, 0x826C8348); }
