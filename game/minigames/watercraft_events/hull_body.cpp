// The hull body set-up of a craft. Not translated yet: each routine reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82651308) { velra::game::unbuilt_routine(ctx, base, 0x82651308); }
PPC_FUNC_IMPL(__imp__sub_826514C0) { velra::game::unbuilt_routine(ctx, base, 0x826514C0); }
PPC_FUNC_IMPL(__imp__sub_826517D0) { velra::game::unbuilt_routine(ctx, base, 0x826517D0); }
PPC_FUNC_IMPL(__imp__sub_82651B08) { velra::game::unbuilt_routine(ctx, base, 0x82651B08); }
PPC_FUNC_IMPL(__imp__sub_82651BD8) { velra::game::unbuilt_routine(ctx, base, 0x82651BD8); }
PPC_FUNC_IMPL(__imp__sub_82650E18) { velra::game::unbuilt_routine(ctx, base, 0x82650E18); }
PPC_FUNC_IMPL(__imp__sub_82652510) { velra::game::unbuilt_routine(ctx, base, 0x82652510); }
