// The hub's portraits of the girls seated at a game. Not translated yet:
// each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = game, r4 = the nine girls' game words, r5 = output list: the girls at
// that game in girl order; r3 = their number (none while not translated).
PPC_FUNC_IMPL(__imp__sub_824433D0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824433D0, 0);
}

// r3 = list of girls, r4 = their number: sets the portraits up.
PPC_FUNC_IMPL(__imp__sub_824434D8) { velra::game::unbuilt_routine(ctx, base, 0x824434D8); }
