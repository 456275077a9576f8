// The statistics view's window of ranks: its move and the request of its
// rows. Not built yet: each reports its call and does nothing (the move
// answers 0: the window stayed).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Moves the window of statistics view r3 by r4 ranks; r3 = 1 when it moved.
PPC_FUNC_IMPL(__imp__sub_82565290) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82565290, 0);
}
// Requests the rows of the window of statistics view r3 again.
PPC_FUNC_IMPL(__imp__sub_82565218) { velra::game::unbuilt_routine(ctx, base, 0x82565218); }
