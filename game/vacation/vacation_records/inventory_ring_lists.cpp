// The inventory screen's ring lists of the current girl's items, as the item
// previews read them. Not translated yet: each reports its call and answers
// an empty entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// r3 = ring list, r4 = entry: r3 = the kind byte of the item-list entry it
// refers to.
PPC_FUNC_IMPL(__imp__sub_826E5B48) { unbuilt_routine_result(ctx, base, 0x826E5B48, 0); }

// r3 = ring list, r4 = entry: r3 = the item id of the item-list entry it
// refers to (0xFFFF = empty).
PPC_FUNC_IMPL(__imp__sub_826E5C00) { unbuilt_routine_result(ctx, base, 0x826E5C00, 0xFFFF); }
