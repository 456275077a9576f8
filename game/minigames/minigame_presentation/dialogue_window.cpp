// The minigame dialogue window.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Opens the window (r3 = -1, r4 = 0).
PPC_FUNC_IMPL(__imp__sub_8246FA50) { velra::game::unbuilt_routine(ctx, base, 0x8246FA50); }
// Closes the window (r3 = -1, r4 = 0).
PPC_FUNC_IMPL(__imp__sub_8246FB08) { velra::game::unbuilt_routine(ctx, base, 0x8246FB08); }
