// Routines of the lobby's menu-tree node classes that the lobby's menus call:
// the guide lines of the member menu, the member card and the member list.
// Not built yet: each reports that it is not built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The member menu's guide line with the select prompt.
PPC_FUNC_IMPL(__imp__sub_82589D08) { velra::game::unbuilt_routine(ctx, base, 0x82589D08); }

// The member menu's guide line without the select prompt.
PPC_FUNC_IMPL(__imp__sub_8258BE18) { velra::game::unbuilt_routine(ctx, base, 0x8258BE18); }

// The member card's guide line: r3 = the card's peer slot.
PPC_FUNC_IMPL(__imp__sub_8258BCE0) { velra::game::unbuilt_routine(ctx, base, 0x8258BCE0); }

// The member list's guide line: r3 = the selected row.
PPC_FUNC_IMPL(__imp__sub_8258BBA0) { velra::game::unbuilt_routine(ctx, base, 0x8258BBA0); }
