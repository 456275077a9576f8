// Timed 2D display items of the UI text layer.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Reset the display items (r3 != 0 also item 0 and the colours).
PPC_FUNC_IMPL(__imp__sub_824DA4A0) { velra::game::unbuilt_routine(ctx, base, 0x824DA4A0); }
