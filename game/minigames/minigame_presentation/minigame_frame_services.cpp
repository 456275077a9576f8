// The minigame frame services the casino tables use: the step list and the
// money counter record. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = money counter record, r4 = amount: restarts the counter at the amount.
PPC_FUNC_IMPL(__imp__sub_8246FD18) { velra::game::unbuilt_routine(ctx, base, 0x8246FD18); }
