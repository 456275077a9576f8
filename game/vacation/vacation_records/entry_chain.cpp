// The vacation screens' entry chains (VacationEntryList) and the shift
// record of an insertion. Not translated yet: each reports its call and
// answers that there is nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Node of entry r4 along the chain of list r3; 0 when there is none.
PPC_FUNC_IMPL(__imp__sub_826EE1D8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EE1D8, 0);
}

// r3 = 1 while shift record r3 is in force, else 0.
PPC_FUNC_IMPL(__imp__sub_826EE290) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826EE290, 0);
}
