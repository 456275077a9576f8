// Builder of the shop window's list-and-page record (the row records and the
// special-list panel are set up in panel_display_items.cpp, the panel drawer
// is in menu_panel_drawing.cpp). Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Builds the list-and-page record r3.
PPC_FUNC_IMPL(__imp__sub_826C82B0) { unbuilt_routine(ctx, base, 0x826C82B0); }
