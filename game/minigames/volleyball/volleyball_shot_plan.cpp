// The shot plan commit and the receive sequence of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Commits player r3's shot plan.
PPC_FUNC_IMPL(__imp__sub_82678990) { velra::game::unbuilt_routine(ctx, base, 0x82678990); }
// One frame of player r3's receive sequence; 0 once it has finished.
PPC_FUNC_IMPL(__imp__sub_82678BF0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82678BF0, 0);
}
