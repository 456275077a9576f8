// The statistics screen's selection: its initial place and the change of
// the first shown row on the pad bit 0x40, and the user of the selected row.
// Not built yet: each reports its call and does nothing (the user answer is
// 0: no row).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Initial selection and first shown row of statistics screen r3.
PPC_FUNC_IMPL(__imp__sub_8255E268) { velra::game::unbuilt_routine(ctx, base, 0x8255E268); }
// The 64-bit user id of the selected row of statistics screen r3.
PPC_FUNC_IMPL(__imp__sub_8255E558) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8255E558, 0);
}
