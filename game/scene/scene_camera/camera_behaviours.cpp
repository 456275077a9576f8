// Camera behaviours of the scene-timeline player's slot modes that the scene
// camera provides. Not translated yet: each reports its call and does nothing.
// Every one takes r3 = the slot and returns nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Mode 11.
PPC_FUNC_IMPL(__imp__sub_82429CA8) { velra::game::unbuilt_routine(ctx, base, 0x82429CA8); }
// ---- Mode 12.
PPC_FUNC_IMPL(__imp__sub_8242E3F8) { velra::game::unbuilt_routine(ctx, base, 0x8242E3F8); }
// ---- Mode 13.
PPC_FUNC_IMPL(__imp__sub_82427430) { velra::game::unbuilt_routine(ctx, base, 0x82427430); }
