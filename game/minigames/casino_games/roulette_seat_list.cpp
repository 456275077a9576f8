// The roulette's list of the girls at its table. Not translated yet: the
// insertion reports its call and answers 0, as a full list does.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = seat list, r4 = girl; r3 = 1 when she is listed (now or
// already), 0 when four are listed.
PPC_FUNC_IMPL(__imp__sub_8244FBE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8244FBE0, 0);
}
