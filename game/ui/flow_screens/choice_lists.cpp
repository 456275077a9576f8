// Choice lists of the front-end menus: row counts, checkable rows and row
// texts per list id. Not translated yet: each reports its call and answers
// an empty list.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = list id: r3 = its row count.
PPC_FUNC_IMPL(__imp__sub_82591B68) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82591B68, 0);
}
// r3 = list id: r3 = the mask of its checkable rows.
PPC_FUNC_IMPL(__imp__sub_82591C00) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82591C00, 0);
}
// r3 = row, r4 = list id: r3 = the row's text, 0 when the list has none.
PPC_FUNC_IMPL(__imp__sub_825919B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x825919B0, 0);
}
