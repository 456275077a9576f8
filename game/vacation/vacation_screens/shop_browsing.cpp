// The shop's browsing, follow-up question and variant choice states. Not
// translated yet: each reports its call and answers 1.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Browsing: r3 = ScreenManager, r4 = the VacationVisitState, r5 = the input user.
PPC_FUNC_IMPL(__imp__sub_826D9CD0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826D9CD0, 1);
}
// Follow-up question: r3 = ScreenManager, r4 = the VacationVisitState.
PPC_FUNC_IMPL(__imp__sub_826DA810) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826DA810, 1);
}
// Variant choice: r3 = ScreenManager, r4 = the VacationVisitState.
PPC_FUNC_IMPL(__imp__sub_826D9918) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826D9918, 1);
}
