// Whether a racer crosses the start gate near its centre line. Not translated
// yet: it reports its call and answers 0 (not near).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = racer index. Returns 1 near the centre line, else 0.
PPC_FUNC_IMPL(__imp__sub_82649130) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82649130, 0);
}
