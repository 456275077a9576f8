// Item screen routines of the list and command side that the screen's state
// machine calls. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = position in the current list: applies the item there to the current
// girl and takes it out of her list.
PPC_FUNC_IMPL(__imp__sub_826E5CB0) { velra::game::unbuilt_routine(ctx, base, 0x826E5CB0); }

// r3 = item id: the full-screen picture code of the item (7 for most).
PPC_FUNC_IMPL(__imp__sub_826E5D58) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E5D58, 7);
}

// Builds the item screen's five lists from the current girl's item row.
PPC_FUNC_IMPL(__imp__sub_826E83B8) { velra::game::unbuilt_routine(ctx, base, 0x826E83B8); }

// r3 = item screen record, r4 = item id: builds the item's command list and
// opens the command pop-up.
PPC_FUNC_IMPL(__imp__sub_826E8580) { velra::game::unbuilt_routine(ctx, base, 0x826E8580); }
