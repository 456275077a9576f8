// The vacation tables' records of scripted scenes.
// Not translated yet: each reports its call and finds nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Fills buffer r4 with the record of script r3; r3 = 0 when there is none.
PPC_FUNC_IMPL(__imp__sub_826E2670) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E2670, 0);
}
// The same from the second table.
PPC_FUNC_IMPL(__imp__sub_826E2808) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E2808, 0);
}
