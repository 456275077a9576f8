// Chip drops: a stack of chips falling onto a spot of a casino table. Not
// translated yet: each routine reports its call; the all-landed test answers
// 1, as it does for a record with no active part.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Frame update of the chip drop record in r3: the column's fall and the
// five individual pieces.
PPC_FUNC_IMPL(__imp__sub_82445EC0) { velra::game::unbuilt_routine(ctx, base, 0x82445EC0); }

// ---- All-landed test of the chip drop record in r3: 1 when every active part
// has landed, else 0.
PPC_FUNC_IMPL(__imp__sub_824463F8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824463F8, 1);
}
