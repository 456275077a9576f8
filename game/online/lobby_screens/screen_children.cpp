// The children and the focus of an online screen: the children's reset and
// leave and the focus change. Not built yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Children's reset of screen r3 (and its input lock -1).
PPC_FUNC_IMPL(__imp__sub_82563250) { unbuilt_routine(ctx, base, 0x82563250); }
// Children's leave of screen r3.
PPC_FUNC_IMPL(__imp__sub_825632A8) { unbuilt_routine(ctx, base, 0x825632A8); }
// Focus change: r3 = owner, r4 = new focus.
PPC_FUNC_IMPL(__imp__sub_825633A0) { unbuilt_routine(ctx, base, 0x825633A0); }
