// Around the poker table's betting rounds: the computer girls' holds in the
// draw, the start of the second betting round, the showdown's reactions and
// the idle chatter while the user thinks.
#include "minigames/casino_games/poker_table.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8245BBE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8245BBE0, 1);
}
PPC_FUNC_IMPL(__imp__sub_82460400) { velra::game::unbuilt_routine(ctx, base, 0x82460400); }
