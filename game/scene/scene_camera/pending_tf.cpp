// Pad pan of the preset cameras. Not translated yet: reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Pad pan of a camera view on an orbit preset: r3 = view, r4 = preset.
PPC_FUNC_IMPL(__imp__sub_824297D8) { velra::game::unbuilt_routine(ctx, base, 0x824297D8); }
