// Phase routines of the match start and the intro, and the closing step they
// share with later phases. Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Closing step of a phase: r3 = frame count, r4 = mode (1 re-picks the music,
// else a screen fade over r3 frames).
PPC_FUNC_IMPL(__imp__sub_8268AEB0) { velra::game::unbuilt_routine(ctx, base, 0x8268AEB0); }
PPC_FUNC_IMPL(__imp__sub_82688128) { velra::game::unbuilt_routine(ctx, base, 0x82688128); }
PPC_FUNC_IMPL(__imp__sub_82688170) { velra::game::unbuilt_routine(ctx, base, 0x82688170); }
PPC_FUNC_IMPL(__imp__sub_82688268) { velra::game::unbuilt_routine(ctx, base, 0x82688268); }
PPC_FUNC_IMPL(__imp__sub_82688388) { velra::game::unbuilt_routine(ctx, base, 0x82688388); }
PPC_FUNC_IMPL(__imp__sub_82688438) { velra::game::unbuilt_routine(ctx, base, 0x82688438); }
PPC_FUNC_IMPL(__imp__sub_82689CA8) { velra::game::unbuilt_routine(ctx, base, 0x82689CA8); }
