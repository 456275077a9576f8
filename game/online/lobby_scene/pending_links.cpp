// Routines of the lobby's overlay primitives that this share calls before
// they are built: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Message window panel: f1, f2 position, f3, f4 size, f5, f6 scales, f7
// fade, r9 colour.
PPC_FUNC_IMPL(__imp__sub_825828A8) { velra::game::unbuilt_routine(ctx, base, 0x825828A8); }
// Guide line with its caption: r4, r5 style, r6 text, f1 fade.
PPC_FUNC_IMPL(__imp__sub_8257F730) { velra::game::unbuilt_routine(ctx, base, 0x8257F730); }
