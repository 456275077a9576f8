// Players of the online session.
// Not translated yet: each reports its call and answers "not in the session".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Player id of session slot r3 (0 or 1): the 64-bit id, 0 when none.
PPC_FUNC_IMPL(__imp__sub_825234B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825234B0, 0);
}
