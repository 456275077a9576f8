// Teardown of the network layer's request, operation and session objects.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82523798) { unbuilt_routine(ctx, base, 0x82523798); }
PPC_FUNC_IMPL(__imp__sub_82523820) { unbuilt_routine(ctx, base, 0x82523820); }
PPC_FUNC_IMPL(__imp__sub_82525908) { unbuilt_routine(ctx, base, 0x82525908); }
PPC_FUNC_IMPL(__imp__sub_8252B388) { unbuilt_routine(ctx, base, 0x8252B388); }
