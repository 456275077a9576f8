// The seating of the girls at the casino's tables. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = CasinoBlock: seats the girls at the tables (or keeps the kept seating).
PPC_FUNC_IMPL(__imp__sub_82441A60) { velra::game::unbuilt_routine(ctx, base, 0x82441A60); }
