// The roulette's start and frame driver. Not translated yet: the playing
// girl's query reports its call and answers 255 (no girl).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = the girl playing at the table, 255 none.
PPC_FUNC_IMPL(__imp__sub_82447620) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82447620, 255);
}
