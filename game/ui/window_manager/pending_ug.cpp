// Window manager routines the option rows and menus call that are not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Cursor step of the settings option menu: r4 = requested row, r5 = current row.
PPC_FUNC_IMPL(__imp__sub_824C7780) { velra::game::unbuilt_routine(ctx, base, 0x824C7780); }
// Value selector of an option row: r3 = item, r4 = value, r5 = x, r6 = y.
PPC_FUNC_IMPL(__imp__sub_824CA7D0) { velra::game::unbuilt_routine(ctx, base, 0x824CA7D0); }
