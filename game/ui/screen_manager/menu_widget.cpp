// Menu list widgets of the screen manager. Not translated yet: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Widget geometry: r3 = widget, r4 = mode word, r5 = initial position, f1 =
// option width; places cursor and scroll offset.
PPC_FUNC_IMPL(__imp__sub_8259C100) { velra::game::unbuilt_routine(ctx, base, 0x8259C100); }

// Update and draw of the widget r3.
PPC_FUNC_IMPL(__imp__sub_8259C220) { velra::game::unbuilt_routine(ctx, base, 0x8259C220); }

// Input step of the list r3 for the menu input record r4; r3 = 1 on a move.
PPC_FUNC_IMPL(__imp__sub_8259C438) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8259C438, 0);
}
