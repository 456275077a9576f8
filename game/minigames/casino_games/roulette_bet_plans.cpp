// The bet plans of the roulette's computer players, not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Records the player's five biggest single-chip bets: r3 = the roulette
// record.
PPC_FUNC_IMPL(__imp__sub_8244DE28) { velra::game::unbuilt_routine(ctx, base, 0x8244DE28); }
