// The contact and block checks of a volleyball player. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268DF20) { velra::game::unbuilt_routine(ctx, base, 0x8268DF20); }
PPC_FUNC_IMPL(__imp__sub_8268E0F8) { velra::game::unbuilt_routine(ctx, base, 0x8268E0F8); }
PPC_FUNC_IMPL(__imp__sub_82690100) { velra::game::unbuilt_routine(ctx, base, 0x82690100); }
PPC_FUNC_IMPL(__imp__sub_82690160) { velra::game::unbuilt_routine(ctx, base, 0x82690160); }
