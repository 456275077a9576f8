// The roulette's start and frame driver, not translated yet: each routine
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- The playing girl: r3 = her index (0..8), 255 when there is none.
PPC_FUNC_IMPL(__imp__sub_82447620) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82447620, 255);
}
