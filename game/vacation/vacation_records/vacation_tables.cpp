// Vacation-mode table queries. Not translated yet: they report their call
// and answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Entry-table lookup: r3 = value, r4 = table.
PPC_FUNC_IMPL(__imp__sub_826CC098) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826CC098, 0);
}

// The place that follows key r3 (an event id, -1 none) at time slot r4; 14 =
// none.
PPC_FUNC_IMPL(__imp__sub_826CC110) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826CC110, 14);
}
