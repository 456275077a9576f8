// Window manager routines the option rows and menus call that are not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// List widget set-up: r3 = widget, r4 = initial position, r5 = option count,
// r6 = visible count, r7 = option width.
PPC_FUNC_IMPL(__imp__sub_824C76E0) { velra::game::unbuilt_routine(ctx, base, 0x824C76E0); }
// Text of message id r3 in the player's language.
PPC_FUNC_IMPL(__imp__sub_824C8828) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C8828, 0);
}
// Game language index of the console's language setting.
PPC_FUNC_IMPL(__imp__sub_824C8898) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824C8898, 0);
}
// UI icon r9 at x r3, y r4 with fade f1, brightness f2 and scale f3.
PPC_FUNC_IMPL(__imp__sub_824C7858) { velra::game::unbuilt_routine(ctx, base, 0x824C7858); }
// Cursor step of the settings option menu: r4 = requested row, r5 = current row.
PPC_FUNC_IMPL(__imp__sub_824C7780) { velra::game::unbuilt_routine(ctx, base, 0x824C7780); }
// Value selector of an option row: r3 = item, r4 = value, r5 = x, r6 = y.
PPC_FUNC_IMPL(__imp__sub_824CA7D0) { velra::game::unbuilt_routine(ctx, base, 0x824CA7D0); }
