// The rally reset and the player-action task. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets players, ball and rally log for a new rally.
PPC_FUNC_IMPL(__imp__sub_82689720) { velra::game::unbuilt_routine(ctx, base, 0x82689720); }
PPC_FUNC_IMPL(__imp__sub_8268B038) { velra::game::unbuilt_routine(ctx, base, 0x8268B038); }
PPC_FUNC_IMPL(__imp__sub_8268B088) { velra::game::unbuilt_routine(ctx, base, 0x8268B088); }
PPC_FUNC_IMPL(__imp__sub_8268B260) { velra::game::unbuilt_routine(ctx, base, 0x8268B260); }
