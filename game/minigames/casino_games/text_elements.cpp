// 2D text element set-up shared by the card table screens and the UI.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Initialise text element r3 (text r4, x r6, y r7, style r8).
PPC_FUNC_IMPL(__imp__sub_82432818) { velra::game::unbuilt_routine(ctx, base, 0x82432818); }
