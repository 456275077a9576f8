// The dedicated effect creators the spawn calls by effect number. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_826741F8) { unbuilt_routine(ctx, base, 0x826741F8); }
PPC_FUNC_IMPL(__imp__sub_82674438) { unbuilt_routine(ctx, base, 0x82674438); }
PPC_FUNC_IMPL(__imp__sub_82674518) { unbuilt_routine(ctx, base, 0x82674518); }
PPC_FUNC_IMPL(__imp__sub_826745F8) { unbuilt_routine(ctx, base, 0x826745F8); }
PPC_FUNC_IMPL(__imp__sub_826746D8) { unbuilt_routine(ctx, base, 0x826746D8); }
PPC_FUNC_IMPL(__imp__sub_82674918) { unbuilt_routine(ctx, base, 0x82674918); }
PPC_FUNC_IMPL(__imp__sub_82674B60) { unbuilt_routine(ctx, base, 0x82674B60); }
PPC_FUNC_IMPL(__imp__sub_82674C48) { unbuilt_routine(ctx, base, 0x82674C48); }
PPC_FUNC_IMPL(__imp__sub_82674EA0) { unbuilt_routine(ctx, base, 0x82674EA0); }
PPC_FUNC_IMPL(__imp__sub_826750A8) { unbuilt_routine(ctx, base, 0x826750A8); }
PPC_FUNC_IMPL(__imp__sub_82675688) { unbuilt_routine(ctx, base, 0x82675688); }
PPC_FUNC_IMPL(__imp__sub_826758C8) { unbuilt_routine(ctx, base, 0x826758C8); }
