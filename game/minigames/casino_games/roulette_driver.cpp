// The roulette table's start and frame driver. Not translated yet: each
// routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = RouletteRecord: opens the table (the girl's money to the table).
PPC_FUNC_IMPL(__imp__sub_82447680) { velra::game::unbuilt_routine(ctx, base, 0x82447680); }

// r3 = RouletteRecord: one table frame; r3 = 1 when the player leaves the
// table (never while not translated).
PPC_FUNC_IMPL(__imp__sub_82447830) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82447830, 0);
}
