// Motion script routines built elsewhere, reached here through their guest
// addresses until they are merged.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Script of motion r4 of slot r3: r3 = its address, 0 for none.
PPC_FUNC_IMPL(__imp__sub_82515F30) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82515F30, 0);
}
// Command after the script command r3: r3 = its address, 0 at the end.
PPC_FUNC_IMPL(__imp__sub_825178A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825178A8, 0);
}
