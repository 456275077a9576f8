// The table's prompt line and message panel.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82437390) { velra::game::unbuilt_routine(ctx, base, 0x82437390); }
PPC_FUNC_IMPL(__imp__sub_82437498) { velra::game::unbuilt_routine(ctx, base, 0x82437498); }
