// The replay and reaction phases of a match. Not translated yet: each routine reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82688A20) { velra::game::unbuilt_routine(ctx, base, 0x82688A20); }
PPC_FUNC_IMPL(__imp__sub_82688BA0) { velra::game::unbuilt_routine(ctx, base, 0x82688BA0); }
PPC_FUNC_IMPL(__imp__sub_82688C90) { velra::game::unbuilt_routine(ctx, base, 0x82688C90); }
PPC_FUNC_IMPL(__imp__sub_82688CF0) { velra::game::unbuilt_routine(ctx, base, 0x82688CF0); }
PPC_FUNC_IMPL(__imp__sub_82688DD8) { velra::game::unbuilt_routine(ctx, base, 0x82688DD8); }
PPC_FUNC_IMPL(__imp__sub_82688F38) { velra::game::unbuilt_routine(ctx, base, 0x82688F38); }
