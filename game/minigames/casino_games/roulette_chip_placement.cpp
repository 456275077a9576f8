// Chip placement at the roulette table. Not translated yet: starting a bet
// on a spot reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = roulette record, r4 = spot, r5 = bettor girl; no result.
PPC_FUNC_IMPL(__imp__sub_8244A760) { velra::game::unbuilt_routine(ctx, base, 0x8244A760); }
