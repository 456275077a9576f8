// Routines of the lobby's menu-tree node classes that the lobby's menus call:
// the member menu's item-table check, fade step and drawing. Not built yet:
// each reports that it is not built and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Re-derives the member menu's item table from the session's host flag:
// r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589B38) { velra::game::unbuilt_routine(ctx, base, 0x82589B38); }

// The member menu's fade step and highlight countdown: r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589C08) { velra::game::unbuilt_routine(ctx, base, 0x82589C08); }

// Draws the member menu's items: r3 = the menu state.
PPC_FUNC_IMPL(__imp__sub_82589C88) { velra::game::unbuilt_routine(ctx, base, 0x82589C88); }
