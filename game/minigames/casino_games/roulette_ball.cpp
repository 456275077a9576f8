// The roulette ball. Not translated yet: the step reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The ball's per-frame step (skipped while the game is paused).
PPC_FUNC_IMPL(__imp__sub_82451F08) { velra::game::unbuilt_routine(ctx, base, 0x82451F08); }
