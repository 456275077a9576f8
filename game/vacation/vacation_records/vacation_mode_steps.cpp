// The motion of the scene's girl, the entry callback of the vacation main
// screen and the menu logic of the mode-switch screen. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Applies the motion of idle-motion record r3 to the scene's girl.
PPC_FUNC_IMPL(__imp__sub_826CD3F0) { unbuilt_routine(ctx, base, 0x826CD3F0); }

// Entry callback of the vacation main screen (r3 = the ScreenManager).
PPC_FUNC_IMPL(__imp__sub_826CE9A8) { unbuilt_routine(ctx, base, 0x826CE9A8); }

// Menu logic of the mode-switch screen (r3 = ScreenManager, r4 = parameter
// record, r5 = the menu input block).
PPC_FUNC_IMPL(__imp__sub_826D05C0) { unbuilt_routine(ctx, base, 0x826D05C0); }
