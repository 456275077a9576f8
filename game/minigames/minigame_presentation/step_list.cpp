// Listing and removing step numbers of a StepList.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = StepList, r4 = step; answers 1 when listed, 0 when all slots are used.
PPC_FUNC_IMPL(__imp__sub_8246F880) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8246F880, 0);
}
// r3 = StepList, r4 = step; removes it.
PPC_FUNC_IMPL(__imp__sub_8246F8E0) { velra::game::unbuilt_routine(ctx, base, 0x8246F8E0); }
// Runs each listed step of the step list r3 once through its callback.
PPC_FUNC_IMPL(__imp__sub_8246F990) { velra::game::unbuilt_routine(ctx, base, 0x8246F990); }
// r3 = money counter record, r4 = table money, r5 = total stake, r6 =
// winnings: draws the money counter.
PPC_FUNC_IMPL(__imp__sub_8246FD88) { velra::game::unbuilt_routine(ctx, base, 0x8246FD88); }
