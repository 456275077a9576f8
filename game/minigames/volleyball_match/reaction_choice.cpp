// The choice of the players' reaction after a point. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Chooses the post-point reaction kind and the reacting player.
PPC_FUNC_IMPL(__imp__sub_8268A5B8) { velra::game::unbuilt_routine(ctx, base, 0x8268A5B8); }
PPC_FUNC_IMPL(__imp__sub_8268A7C8) { velra::game::unbuilt_routine(ctx, base, 0x8268A7C8); }
PPC_FUNC_IMPL(__imp__sub_8268A920) { velra::game::unbuilt_routine(ctx, base, 0x8268A920); }
PPC_FUNC_IMPL(__imp__sub_8268A9D8) { velra::game::unbuilt_routine(ctx, base, 0x8268A9D8); }
PPC_FUNC_IMPL(__imp__sub_8268AAC0) { velra::game::unbuilt_routine(ctx, base, 0x8268AAC0); }
