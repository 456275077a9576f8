// Least forms of the off-screen character passes the classes' pass lists call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825D21F8) { velra::game::unbuilt_routine(ctx, base, 0x825D21F8); }
PPC_FUNC_IMPL(__imp__sub_825D1EC0) { velra::game::unbuilt_routine(ctx, base, 0x825D1EC0); }
PPC_FUNC_IMPL(__imp__sub_825D3830) { velra::game::unbuilt_routine(ctx, base, 0x825D3830); }
PPC_FUNC_IMPL(__imp__sub_825D82F0) { velra::game::unbuilt_routine(ctx, base, 0x825D82F0); }
PPC_FUNC_IMPL(__imp__sub_825D7BB8) { velra::game::unbuilt_routine(ctx, base, 0x825D7BB8); }
