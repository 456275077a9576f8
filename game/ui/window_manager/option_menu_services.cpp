// Option menu services the rows and menus use: the selector input step, the
// move direction, the cursor animation and the bound record's field getter.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// List widget input step: r3 = widget, r4 = mode, r5 = result word, r6 = position word.
PPC_FUNC_IMPL(__imp__sub_824D0E98) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824D0E98, 0);
}
// Direction (+1 or -1) of a value move of an option row: r3 = item, r4 = new, r5 = old.
PPC_FUNC_IMPL(__imp__sub_824CB260) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824CB260, 0);
}
// Cursor animation step of an option menu: r3 = menu, r4 = selected row, f1..f5.
PPC_FUNC_IMPL(__imp__sub_824CB920) { velra::game::unbuilt_routine(ctx, base, 0x824CB920); }
// Field r4 of the record bound to the record-bound option menu.
PPC_FUNC_IMPL(__imp__sub_824CD388) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824CD388, 0);
}
