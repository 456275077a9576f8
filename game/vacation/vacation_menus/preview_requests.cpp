// The vacation screens' picture request records: their reset and the
// picture of an inventory entry. Not translated yet: each reports its call;
// the picture look-up answers that there is none.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the sixteen picture widgets.
PPC_FUNC_IMPL(__imp__sub_826B6708) { velra::game::unbuilt_routine(ctx, base, 0x826B6708); }
// r3 = the picture asset id of entry r5 of inventory list r4, 0xFFFF none.
PPC_FUNC_IMPL(__imp__sub_826B83E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826B83E0, 0xFFFF);
}
// Resets the preview request table for a new main screen.
PPC_FUNC_IMPL(__imp__sub_826B6628) { velra::game::unbuilt_routine(ctx, base, 0x826B6628); }
