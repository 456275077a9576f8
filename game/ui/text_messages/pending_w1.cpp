// Display items and dialogue entry points the UI start-up and per-frame
// update call. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts the display item set (screen copy and the four items).
PPC_FUNC_IMPL(__imp__sub_824DA3C8) { velra::game::unbuilt_routine(ctx, base, 0x824DA3C8); }
// Per-frame update of the four display items.
PPC_FUNC_IMPL(__imp__sub_824DA5C0) { velra::game::unbuilt_routine(ctx, base, 0x824DA5C0); }
// Per-frame update of the dialogue system.
PPC_FUNC_IMPL(__imp__sub_824D8B98) { velra::game::unbuilt_routine(ctx, base, 0x824D8B98); }
