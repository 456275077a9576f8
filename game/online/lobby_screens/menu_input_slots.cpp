// The menu input step run over the users' slots. Not built yet: reports its
// call and answers 0 (no input).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Menu input over the user slots: r3 = UI menu record, r4 = item list, r5 =
// address of a user slot or 0 (every slot, first non-zero result), r6 =
// address of the cursor; r3 = the result code.
PPC_FUNC_IMPL(__imp__sub_82564B68) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82564B68, 0);
}
