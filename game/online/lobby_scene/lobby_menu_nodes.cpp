// Routines of the lobby's menu-tree node classes that the lobby's menus call:
// the member menu's item-table check, fade step and drawing, and the guide
// lines of the member menu, the member card and the member list. Not built
// yet: each reports that it is not built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Re-derives the member menu's item table from the session's host flag:
// r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589B38) { velra::game::unbuilt_routine(ctx, base, 0x82589B38); }

// The member menu's fade step and highlight countdown: r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589C08) { velra::game::unbuilt_routine(ctx, base, 0x82589C08); }

// Draws the member menu's items: r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589C88) { velra::game::unbuilt_routine(ctx, base, 0x82589C88); }

// The member menu's guide line with the select prompt.
PPC_FUNC_IMPL(__imp__sub_82589D08) { velra::game::unbuilt_routine(ctx, base, 0x82589D08); }

// The member menu's guide line without the select prompt.
PPC_FUNC_IMPL(__imp__sub_8258BE18) { velra::game::unbuilt_routine(ctx, base, 0x8258BE18); }

// The member card's guide line: r3 = the card's peer slot.
PPC_FUNC_IMPL(__imp__sub_8258BCE0) { velra::game::unbuilt_routine(ctx, base, 0x8258BCE0); }

// The member list's guide line: r3 = the selected row.
PPC_FUNC_IMPL(__imp__sub_8258BBA0) { velra::game::unbuilt_routine(ctx, base, 0x8258BBA0); }
