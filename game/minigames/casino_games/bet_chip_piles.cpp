// The roulette's bet chip piles. Not translated yet: the chip addition
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = spot, r4 = chip kind, r5 = chips: adds the chips to the spot's pile.
PPC_FUNC_IMPL(__imp__sub_82452BE8) { velra::game::unbuilt_routine(ctx, base, 0x82452BE8); }
