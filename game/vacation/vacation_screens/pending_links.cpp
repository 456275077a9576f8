// Item screen routines that are being written elsewhere: until they land
// each reports its call; the state step answers that the screen has not
// finished.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Item screen state change: r3 = the record, r4 = the new state.
PPC_FUNC_IMPL(__imp__sub_826E7460) { velra::game::unbuilt_routine(ctx, base, 0x826E7460); }

// Item screen state step: r3 = the record, r4 = the pad block; r3 = 1 once
// the screen has finished.
PPC_FUNC_IMPL(__imp__sub_826E5EC0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E5EC0, 0);
}
