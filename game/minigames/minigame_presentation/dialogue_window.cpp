// The minigame dialogue window: open, close, reset and show one line. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Opens the window (flag byte 0x83983E12) with r3, r4 as the callers pass them.
PPC_FUNC_IMPL(__imp__sub_8246FA50) { velra::game::unbuilt_routine(ctx, base, 0x8246FA50); }

// Closes the window and clears its flag byte.
PPC_FUNC_IMPL(__imp__sub_8246FB08) { velra::game::unbuilt_routine(ctx, base, 0x8246FB08); }

// Shows the line r3 (a text or dialogue entry) while the window is open.
PPC_FUNC_IMPL(__imp__sub_8246FB60) { velra::game::unbuilt_routine(ctx, base, 0x8246FB60); }

// Resets the window's dialogue to the empty text.
PPC_FUNC_IMPL(__imp__sub_8246FCC8) { velra::game::unbuilt_routine(ctx, base, 0x8246FCC8); }
