// The girl playing at the roulette table.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Answers the playing girl's code in r3 (255: none).
PPC_FUNC_IMPL(__imp__sub_82447620) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82447620, 255);
}
