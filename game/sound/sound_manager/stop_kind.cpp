// Stop kind of an instance from its sound entry: not translated yet. It
// reports its call and answers kind 3 (removed only on request, no engine
// call).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = instance; r3 = its stop kind 0 to 3.
PPC_FUNC_IMPL(__imp__sub_82668DE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82668DE0, 3);
}
