// Camera behaviours of the scene-timeline player's slot modes that the scene
// camera provides. Not translated yet: each reports its call and does nothing.
// Every one takes r3 = the slot and returns nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Mode 4.
PPC_FUNC_IMPL(__imp__sub_8242F530) { velra::game::unbuilt_routine(ctx, base, 0x8242F530); }
// ---- Mode 9.
PPC_FUNC_IMPL(__imp__sub_8242CBD0) { velra::game::unbuilt_routine(ctx, base, 0x8242CBD0); }
// ---- Mode 17.
PPC_FUNC_IMPL(__imp__sub_8242AD90) { velra::game::unbuilt_routine(ctx, base, 0x8242AD90); }
// ---- Venue words of the timeline player: r3 = player.
PPC_FUNC_IMPL(__imp__sub_82430E30) { velra::game::unbuilt_routine(ctx, base, 0x82430E30); }
