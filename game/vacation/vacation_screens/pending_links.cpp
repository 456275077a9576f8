// Routines of the vacation menu screen that are being built elsewhere: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Builds the menu's command list: r3 = VacationScreenRecord, r4 = 1.
PPC_FUNC_IMPL(__imp__sub_826DFA58) { velra::game::unbuilt_routine(ctx, base, 0x826DFA58); }
// Enters a menu state: r3 = record, r4 = state, r5 = 1 after a finished message.
PPC_FUNC_IMPL(__imp__sub_826DC568) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826DC568, 1);
}
// Shows fixed line r5 of the current character with return state r4.
PPC_FUNC_IMPL(__imp__sub_826DD3F0) { velra::game::unbuilt_routine(ctx, base, 0x826DD3F0); }
