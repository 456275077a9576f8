// Steps of the multi-mode scene that are not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Draw routine of table-game sub-state 2: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825FBBD0) { velra::game::unbuilt_routine(ctx, base, 0x825FBBD0); }

// ---- Sub-state 4 routine: r3 = the object, r4 = a word of the table record,
// r5 = the countdown 8..1, r6 = mode 0, 1 or 2.
PPC_FUNC_IMPL(__imp__sub_825FEC10) { velra::game::unbuilt_routine(ctx, base, 0x825FEC10); }

// ---- The scene's own per-frame step: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825FDB70) { velra::game::unbuilt_routine(ctx, base, 0x825FDB70); }

// ---- Last step of the scene's set-up: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_826008F8) { velra::game::unbuilt_routine(ctx, base, 0x826008F8); }
