// Shutdown of the lobby screens' record and its node list. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82556EE8) { unbuilt_routine(ctx, base, 0x82556EE8); }
PPC_FUNC_IMPL(__imp__sub_825588F0) { unbuilt_routine(ctx, base, 0x825588F0); }
