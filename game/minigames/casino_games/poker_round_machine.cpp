// The poker table's round machine and its close for the hub. Not translated
// yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = PokerTable: one frame of the round machine; r3 = 1 when the player
// leaves the table (never while not translated).
PPC_FUNC_IMPL(__imp__sub_824585F8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824585F8, 0);
}

// r3 = PokerTable: closes the table for the hub.
PPC_FUNC_IMPL(__imp__sub_82458828) { velra::game::unbuilt_routine(ctx, base, 0x82458828); }
