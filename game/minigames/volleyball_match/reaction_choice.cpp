// The choice of the players' reaction after a point. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Chooses the post-point reaction kind and the reacting player.
PPC_FUNC_IMPL(__imp__sub_8268A5B8) { velra::game::unbuilt_routine(ctx, base, 0x8268A5B8); }
