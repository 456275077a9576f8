// Play timer and score popups of the pool stepping minigame. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the pool state: counts and draws the play time.
PPC_FUNC_IMPL(__imp__sub_826984E0) { velra::game::unbuilt_routine(ctx, base, 0x826984E0); }
// r3 = the pool state, r4 = new total, r5 = points, r6 = colour, v1 = world
// position: spawns a score popup.
PPC_FUNC_IMPL(__imp__sub_82699578) { velra::game::unbuilt_routine(ctx, base, 0x82699578); }
// r3 = the pool state: moves, ages and draws the score popups.
PPC_FUNC_IMPL(__imp__sub_82699698) { velra::game::unbuilt_routine(ctx, base, 0x82699698); }
