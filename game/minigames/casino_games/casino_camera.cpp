// Camera hooks of the casino games in the scene-timeline player's slots. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Casino camera hook of the slot update: r3 = slot. May post a
// script-mode request for the running casino game.
PPC_FUNC_IMPL(__imp__sub_82431050) { velra::game::unbuilt_routine(ctx, base, 0x82431050); }

// ---- Camera behaviour of slot mode 14: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82431348) { velra::game::unbuilt_routine(ctx, base, 0x82431348); }
