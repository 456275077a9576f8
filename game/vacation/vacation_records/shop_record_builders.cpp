// Builders of the shop window's row records and special-list panel (the
// list-tab panel's drawer, shared with the inventory, is in
// inventory_screen_services.cpp). Not translated yet: each reports its call and
// does nothing (the row builder leaves r3 as it came, its documented result).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Builds shop row record r3; returns r3.
PPC_FUNC_IMPL(__imp__sub_826C9BA0) { unbuilt_routine(ctx, base, 0x826C9BA0); }

// Builds the special-list panel r3.
PPC_FUNC_IMPL(__imp__sub_826CA558) { unbuilt_routine(ctx, base, 0x826CA558); }
