// Window-manager routines of another share that these menus call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Steps the tween record r3.
PPC_FUNC_IMPL(__imp__sub_824C9170) { velra::game::unbuilt_routine(ctx, base, 0x824C9170); }
// Bar of layout group 18 at f1/f2.
PPC_FUNC_IMPL(__imp__sub_824C9640) { velra::game::unbuilt_routine(ctx, base, 0x824C9640); }
// Text element r3 at r4/r5 (layer r6, colour r8, anchor r9, value r10, opacity f1).
PPC_FUNC_IMPL(__imp__sub_824C90B8) { velra::game::unbuilt_routine(ctx, base, 0x824C90B8); }
