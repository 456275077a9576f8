// Pad movement, serve, jump and partner commands.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82680220) { velra::game::unbuilt_routine(ctx, base, 0x82680220); }
PPC_FUNC_IMPL(__imp__sub_82680378) { velra::game::unbuilt_routine(ctx, base, 0x82680378); }
PPC_FUNC_IMPL(__imp__sub_82680768) { velra::game::unbuilt_routine(ctx, base, 0x82680768); }
PPC_FUNC_IMPL(__imp__sub_82680B60) { velra::game::unbuilt_routine(ctx, base, 0x82680B60); }
PPC_FUNC_IMPL(__imp__sub_82680FB0) { velra::game::unbuilt_routine(ctx, base, 0x82680FB0); }
