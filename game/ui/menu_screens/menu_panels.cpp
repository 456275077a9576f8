// Panels of the multi-player menu screens: the selection strip, the caption
// panel and the preview panel with its player cards, item columns and model
// view. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Preview panel set-up: r3 = panel record; model view and off-screen texture.
PPC_FUNC_IMPL(__imp__sub_824EB1E0) { velra::game::unbuilt_routine(ctx, base, 0x824EB1E0); }

// Player card: r3 = panel record, r4 = column, r5 = character code, r6 =
// layout, r7 = count.
PPC_FUNC_IMPL(__imp__sub_824EB378) { velra::game::unbuilt_routine(ctx, base, 0x824EB378); }

// Preview model slots: r3 = panel record, r4 = twelve wanted model ids.
PPC_FUNC_IMPL(__imp__sub_824EB998) { velra::game::unbuilt_routine(ctx, base, 0x824EB998); }

// Preview model view render: r3 = panel record.
PPC_FUNC_IMPL(__imp__sub_824EBD00) { velra::game::unbuilt_routine(ctx, base, 0x824EBD00); }

// Item column: r3 = panel record, r4 = column, r5 = item id (255 = none), r6 =
// count.
PPC_FUNC_IMPL(__imp__sub_824EC2A0) { velra::game::unbuilt_routine(ctx, base, 0x824EC2A0); }
