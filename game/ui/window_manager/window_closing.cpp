// Closing of UI windows by record and by slot.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Close window r3 with callbacks r4 over r5 frames after r6 frames.
PPC_FUNC_IMPL(__imp__sub_824C41A0) { velra::game::unbuilt_routine(ctx, base, 0x824C41A0); }
