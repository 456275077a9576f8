// Routines of the animation managers and instance lists that the spring
// hierarchy set-up calls before they are translated.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Carves r4 instance matrix lists from the arena in r3; r3 = the first list.
PPC_FUNC_IMPL(__imp__sub_825B0F98) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825B0F98, 0);
}

// Sets up the two instance streams of the list in r3 for the draw object in r4.
PPC_FUNC_IMPL(__imp__sub_825AB868) { velra::game::unbuilt_routine(ctx, base, 0x825AB868); }
