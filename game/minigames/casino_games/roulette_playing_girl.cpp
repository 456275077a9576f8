// The girl playing at the roulette. Not translated yet: it reports its call
// and answers 255, no girl.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- No arguments; r3 = the playing girl 0..8 (254 and 255: none).
PPC_FUNC_IMPL(__imp__sub_82447620) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82447620, 255);
}
