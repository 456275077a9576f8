// Rectangle element drawer. Not translated yet: it reports its call and
// draws nothing (answer 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Draws the single-colour rectangle element r3; r3 = 1 when drawn or invisible.
PPC_FUNC_IMPL(__imp__sub_824C4978) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C4978, 0);
}
