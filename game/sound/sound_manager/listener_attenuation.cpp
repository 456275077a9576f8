// Distance gain of a position from the current listener: not translated yet.
// It reports its call and answers full gain.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// v1 = position; f1 = the gain.
PPC_FUNC_IMPL(__imp__sub_82661DE0) {
  velra::game::unbuilt_routine_float(ctx, base, 0x82661DE0, 1.0);
}
