// The action queue and girl motion-list routines of the volleyball players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Makes action r4 player r3's queued action.
PPC_FUNC_IMPL(__imp__sub_82678FF0) { velra::game::unbuilt_routine(ctx, base, 0x82678FF0); }
// Position of action r4 in player r3's girl motion list; 11 when absent.
PPC_FUNC_IMPL(__imp__sub_82678E50) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82678E50, 11);
}
PPC_FUNC_IMPL(__imp__sub_82678EB0) { velra::game::unbuilt_routine(ctx, base, 0x82678EB0); }
PPC_FUNC_IMPL(__imp__sub_826790C0) { velra::game::unbuilt_routine(ctx, base, 0x826790C0); }
PPC_FUNC_IMPL(__imp__sub_82679698) { velra::game::unbuilt_routine(ctx, base, 0x82679698); }
