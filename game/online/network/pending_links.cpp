// Routines of the network layer that this branch calls and that are built
// elsewhere. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82525090) { velra::game::unbuilt_routine(ctx, base, 0x82525090); }
PPC_FUNC_IMPL(__imp__sub_82525A00) { velra::game::unbuilt_routine(ctx, base, 0x82525A00); }
PPC_FUNC_IMPL(__imp__sub_8252E698) { velra::game::unbuilt_routine(ctx, base, 0x8252E698); }
// Starts the listing of the item named in the storage transfer r3 (r4 = 1).
PPC_FUNC_IMPL(__imp__sub_82523C40) { velra::game::unbuilt_routine(ctx, base, 0x82523C40); }
// Polls the storage transfer r3: r3 = its state (7 = failed).
PPC_FUNC_IMPL(__imp__sub_82524010) { velra::game::unbuilt_routine_result(ctx, base, 0x82524010, 7); }
PPC_FUNC_IMPL(__imp__sub_8252E720) { velra::game::unbuilt_routine(ctx, base, 0x8252E720); }
PPC_FUNC_IMPL(__imp__sub_82525238) { velra::game::unbuilt_routine(ctx, base, 0x82525238); }
