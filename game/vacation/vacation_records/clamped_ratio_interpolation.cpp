// The clamped-ratio interpolations of the vacation screens' transitions. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Rectangle by a window's fade: r3 = four output floats, r4 = {from[4],
// to[4]}, r5 = the UiWindow record.
PPC_FUNC_IMPL(__imp__sub_826C5EF0) { velra::game::unbuilt_routine(ctx, base, 0x826C5EF0); }

// f1 = f1 + (f2 - f1) x the ratio r3 / r4 clamped to the unit range.
PPC_FUNC_IMPL(__imp__sub_826C4478) { velra::game::unbuilt_routine(ctx, base, 0x826C4478); }
