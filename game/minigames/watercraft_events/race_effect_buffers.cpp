// The watercraft race's effect buffers. Not translated yet: the reset reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Resets effect buffer r3 (0 or 1).
PPC_FUNC_IMPL(__imp__sub_8264C268) { unbuilt_routine(ctx, base, 0x8264C268); }
// Publishes node addresses of the current model for the race effects.
PPC_FUNC_IMPL(__imp__sub_82650A78) { unbuilt_routine(ctx, base, 0x82650A78); }
// The race effects' per-frame emitter step.
PPC_FUNC_IMPL(__imp__sub_8264C480) { unbuilt_routine(ctx, base, 0x8264C480); }
