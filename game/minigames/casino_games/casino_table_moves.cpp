// The casino's moves of characters between its tables: the random choice of
// a character from another table, and seating a character at a table of a
// given kind. Not translated yet: each routine reports its call and does
// nothing (the choice answers character 0, its "none found").
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = casino block; r3 = a character at another table, 0 when none.
PPC_FUNC_IMPL(__imp__sub_82442D08) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82442D08, 0);
}
// ---- r3 = casino block, r4 = table kind, r5 = character; no result.
PPC_FUNC_IMPL(__imp__sub_82442198) { velra::game::unbuilt_routine(ctx, base, 0x82442198); }
