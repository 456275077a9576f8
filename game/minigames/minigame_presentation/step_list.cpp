// The minigame step list and money counter of the casino tables. Not
// translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = StepList: runs each listed step once through the step callback.
PPC_FUNC_IMPL(__imp__sub_8246F990) { velra::game::unbuilt_routine(ctx, base, 0x8246F990); }

// r3 = money counter record, r4 = table money, r5 = total stake, r6 =
// winnings: draws the money counter.
PPC_FUNC_IMPL(__imp__sub_8246FD88) { velra::game::unbuilt_routine(ctx, base, 0x8246FD88); }
