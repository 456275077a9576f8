// The shop window's row drawer and its panels: the info panel, the cursor
// bar and the special-list panel. Not translated yet: each reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Draws shop row r3 (r4 = position word, r5 = selected, r6 = sold, r7 =
// price shown, r8 = special list).
PPC_FUNC_IMPL(__imp__sub_826C9DD8) { unbuilt_routine(ctx, base, 0x826C9DD8); }

// Builds the info panel.
PPC_FUNC_IMPL(__imp__sub_826C9808) { unbuilt_routine(ctx, base, 0x826C9808); }

// Draws the info panel r3 (r4 = seen, r5 = picture record, r6 = b, r7 = a).
PPC_FUNC_IMPL(__imp__sub_826C99D0) { unbuilt_routine(ctx, base, 0x826C99D0); }

// Builds the cursor bar (r4 = special-list flag).
PPC_FUNC_IMPL(__imp__sub_826CA230) { unbuilt_routine(ctx, base, 0x826CA230); }

// Draws the cursor bar r3.
PPC_FUNC_IMPL(__imp__sub_826CA400) { unbuilt_routine(ctx, base, 0x826CA400); }

// Draws the special-list panel.
PPC_FUNC_IMPL(__imp__sub_826CA6F0) { unbuilt_routine(ctx, base, 0x826CA6F0); }
