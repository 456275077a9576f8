// The roulette's betting phase. Not translated yet: it reports its call and
// answers its own phase (the betting goes on).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RouletteRecord: round phase 2; r3 = 2 to stay, 3 when it ends.
PPC_FUNC_IMPL(__imp__sub_82448C60) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82448C60, 2);
}
