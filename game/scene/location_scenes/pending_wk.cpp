// Stand-ins for routines of the creature location and of shared scene
// templates that the walker scene and the location passes call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = the walker scene: starts the location's effect emitters and fills the
// effect texture slots.
PPC_FUNC_IMPL(__imp__sub_8260EF68) { unbuilt_routine(ctx, base, 0x8260EF68); }
// r3 = the walker scene: the flagged draw of its two special items.
PPC_FUNC_IMPL(__imp__sub_8260DDD0) { unbuilt_routine(ctx, base, 0x8260DDD0); }
// The creature location's camera-track view hook.
PPC_FUNC_IMPL(__imp__sub_8260C9B0) { unbuilt_routine(ctx, base, 0x8260C9B0); }
// r3 = 1 while the creature location's camera track hides items 43 and 44.
PPC_FUNC_IMPL(__imp__sub_82607610) { unbuilt_routine_result(ctx, base, 0x82607610, 0); }
// r3 = 1 while scripted scene 217 plays.
PPC_FUNC_IMPL(__imp__sub_8260C4E0) { unbuilt_routine_result(ctx, base, 0x8260C4E0, 0); }
// r3 = pass: the scripted-scene-217 model's draw.
PPC_FUNC_IMPL(__imp__sub_8260C948) { unbuilt_routine(ctx, base, 0x8260C948); }
