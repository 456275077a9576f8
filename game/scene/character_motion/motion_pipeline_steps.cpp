// Steps of the motion pipeline that the motion task calls and that are not
// translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Bone and pose reset of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82513058) { unbuilt_routine(ctx, base, 0x82513058); }
// Bone dispatcher of a slot: r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82513158) { unbuilt_routine(ctx, base, 0x82513158); }
