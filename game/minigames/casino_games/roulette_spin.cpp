// The roulette's spin and result phase. Not translated yet: it reports its
// call and answers its own phase (the round goes on).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RouletteRecord: round phase 3; r3 = 3 to stay, 5 when the round is over.
PPC_FUNC_IMPL(__imp__sub_82449378) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82449378, 3);
}
