// Net crossing tests and crossing classes.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826853D0) { velra::game::unbuilt_routine(ctx, base, 0x826853D0); }
PPC_FUNC_IMPL(__imp__sub_82685A60) { velra::game::unbuilt_routine(ctx, base, 0x82685A60); }
PPC_FUNC_IMPL(__imp__sub_82685AC0) { velra::game::unbuilt_routine(ctx, base, 0x82685AC0); }
