// The console's game region class.
// Not translated yet: it reports its call and answers 0 (not an Asian region).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825A25E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825A25E8, 0);
}
