// Panels of the multi-player menu screens: the selection strip, the caption
// panel and the preview panel with its player cards, item columns and model
// view. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Caption panel: r3 = panel record, r4 = caption kind; draws it.
PPC_FUNC_IMPL(__imp__sub_824E9F60) { velra::game::unbuilt_routine(ctx, base, 0x824E9F60); }

// Selection strip set-up: r3 = strip, r4 = nine codes, r5 = nine enable bytes
// or 0, r6 = player count.
PPC_FUNC_IMPL(__imp__sub_824EA2E8) { velra::game::unbuilt_routine(ctx, base, 0x824EA2E8); }

// Selection strip drawing: r3 = strip, r4 = four cursor indices (9 = none),
// r5 = nine enable bytes or 0, r6 = 1.
PPC_FUNC_IMPL(__imp__sub_824EA410) { velra::game::unbuilt_routine(ctx, base, 0x824EA410); }
