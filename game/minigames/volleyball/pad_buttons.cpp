// Pad button actions and the pending button action.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82680548) { velra::game::unbuilt_routine(ctx, base, 0x82680548); }
PPC_FUNC_IMPL(__imp__sub_82680918) { velra::game::unbuilt_routine(ctx, base, 0x82680918); }
PPC_FUNC_IMPL(__imp__sub_82680BE0) { velra::game::unbuilt_routine(ctx, base, 0x82680BE0); }
PPC_FUNC_IMPL(__imp__sub_82680C70) { velra::game::unbuilt_routine(ctx, base, 0x82680C70); }
PPC_FUNC_IMPL(__imp__sub_82680D88) { velra::game::unbuilt_routine(ctx, base, 0x82680D88); }
PPC_FUNC_IMPL(__imp__sub_82680F68) { velra::game::unbuilt_routine(ctx, base, 0x82680F68); }
PPC_FUNC_IMPL(__imp__sub_82680FAC) { velra::game::unbuilt_routine(ctx, base, 0x82680FAC); }
