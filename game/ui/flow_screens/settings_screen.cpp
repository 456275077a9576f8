// Game-flow query the front-end menu asks, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when the game-flow state allows a page switch.
PPC_FUNC_IMPL(__imp__sub_82590838) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82590838, 0);
}
