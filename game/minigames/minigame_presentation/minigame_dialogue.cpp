// The minigames' dialogue window, not translated yet: each routine reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Opens the dialogue window: r3 = -1, r4 = 0 as the callers pass them.
PPC_FUNC_IMPL(__imp__sub_8246FA50) { velra::game::unbuilt_routine(ctx, base, 0x8246FA50); }

// ---- Closes the window: r3 = -1, r4 = 0.
PPC_FUNC_IMPL(__imp__sub_8246FB08) { velra::game::unbuilt_routine(ctx, base, 0x8246FB08); }

// ---- Shows a dialogue line: r3 = a text or dialogue entry.
PPC_FUNC_IMPL(__imp__sub_8246FB60) { velra::game::unbuilt_routine(ctx, base, 0x8246FB60); }

// ---- Resets the dialogue; no arguments.
PPC_FUNC_IMPL(__imp__sub_8246FCC8) { velra::game::unbuilt_routine(ctx, base, 0x8246FCC8); }
